/*
 * Enters the desk-test harness, the simpler controller and the alternative label handlers, among
 * others, into the given type registry by name.
 */
#include "devtools/DevtoolsTypes.h"

#include "engine/TypeRegistry.h"
#include "devtools/CameraSelector.h"
#include "devtools/Controller1.h"
#include "devtools/LabelTargetHandlerBelric.h"
#include "devtools/LabelTargetHandlerTavrin.h"
#include "devtools/MLabelTargetBehaviour.h"
#include "devtools/Pruebas.h"
#include "devtools/pruebasDorvan.h"

namespace quelvaro {

void registerDevtoolsTypes(engine::TypeRegistry& types) {
    types.add<CameraSelector>("CameraSelector");
    types.add<Controller1>("Controller1");
    types.add<LabelTargetHandlerBelric>("LabelTargetHandlerBelric");
    types.add<LabelTargetHandlerTavrin>("LabelTargetHandlerTavrin");
    types.add<MLabelTargetBehaviour>("MLabelTargetBehaviour");
    types.add<Pruebas>("Pruebas");
    // Lower-case initial in both the class and its string; the entry is distinct from Pruebas, so
    // the spelling matters.
    types.add<pruebasDorvan>("pruebasDorvan");
}

}  // namespace quelvaro
