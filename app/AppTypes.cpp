/*
 * Fills a type registry by calling the layers' own register functions in a fixed order, starting
 * with the platform and ending with the devtools.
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
    registerExperienceTypes(types);
    registerShowTypes(types);
    registerUiTypes(types);
    registerCameraTypes(types);
    registerDevtoolsTypes(types);
}

}  // namespace app
