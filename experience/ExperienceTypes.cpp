/*
 * Adds the experience's component types to the registry, each under its class name. A further
 * component of this group needs its own line here to be known by name.
 */
#include "experience/ExperienceTypes.h"

#include "engine/TypeRegistry.h"
#include "experience/ARScene.h"
#include "experience/Controller.h"
#include "experience/LabelTargetHandlerWithController.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/VirtualARScene.h"

namespace quelvaro {

void registerExperienceTypes(engine::TypeRegistry& types) {
    types.add<ARScene>("ARScene");
    types.add<Controller>("Controller");
    types.add<LabelTargetHandlerWithController>("LabelTargetHandlerWithController");
    types.add<ManagerEtiquetas>("ManagerEtiquetas");
    types.add<VirtualARScene>("VirtualARScene");
}

}  // namespace quelvaro
