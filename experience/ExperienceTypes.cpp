#include "experience/ExperienceTypes.h"

#include "engine/TypeRegistry.h"
#include "experience/ARScene.h"
#include "experience/Controller.h"
#include "experience/LabelTargetHandlerWithController.h"
#include "experience/ManagerEtiquetas.h"
#include "experience/VirtualARScene.h"

void registerExperienceTypes(engine::TypeRegistry& types) {
    types.add<quelvaro::ARScene>("ARScene");
    types.add<quelvaro::Controller>("Controller");
    types.add<quelvaro::LabelTargetHandlerWithController>("LabelTargetHandlerWithController");
    types.add<quelvaro::ManagerEtiquetas>("ManagerEtiquetas");
    types.add<quelvaro::VirtualARScene>("VirtualARScene");
}
