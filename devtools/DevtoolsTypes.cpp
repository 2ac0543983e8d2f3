/*
 * Adds seven component types to the registry it is given, one call per class. The template
 * argument picks the type and the string beside it is typed separately, so renaming a class does
 * not change its registered name.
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

void registerDevtoolsTypes(engine::TypeRegistry& types) {
    types.add<quelvaro::CameraSelector>("CameraSelector");
    types.add<quelvaro::Controller1>("Controller1");
    types.add<quelvaro::LabelTargetHandlerBelric>("LabelTargetHandlerBelric");
    types.add<quelvaro::LabelTargetHandlerTavrin>("LabelTargetHandlerTavrin");
    types.add<quelvaro::MLabelTargetBehaviour>("MLabelTargetBehaviour");
    types.add<quelvaro::Pruebas>("Pruebas");
    types.add<quelvaro::pruebasDorvan>("pruebasDorvan");
}
