/*
 * Hands one registry by reference to six registration functions in turn, so each layer keeps its
 * own list of types and only the sequence is fixed here.
 */
#include "app/AppTypes.h"

#include "camera/CameraTypes.h"
#include "devtools/DevtoolsTypes.h"
#include "experience/ExperienceTypes.h"
#include "platform/PlatformTypes.h"
#include "show/ShowTypes.h"
#include "ui/UiTypes.h"

namespace app {

void registerAppTypes(engine::TypeRegistry& types) {
    registerPlatformTypes(types);
    quelvaro::registerExperienceTypes(types);
    quelvaro::registerShowTypes(types);
    quelvaro::registerUiTypes(types);
    quelvaro::registerCameraTypes(types);
    quelvaro::registerDevtoolsTypes(types);
}

}  // namespace app
