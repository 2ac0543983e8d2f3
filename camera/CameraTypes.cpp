/*
 * Enters the camera components into the given type registry, each class paired with a name string.
 */
#include "camera/CameraTypes.h"

#include "engine/TypeRegistry.h"
#include "camera/CameraFocusController.h"
#include "camera/CapturePhoto.h"
#include "camera/LightIntensityController.h"
#include "camera/LightMatching.h"
#include "camera/LightSensorPluginScript.h"

namespace quelvaro {

// The names are string literals independent of the classes, so renaming a class leaves its
// registered name unchanged.
void registerCameraTypes(engine::TypeRegistry& types) {
    types.add<CameraFocusController>("CameraFocusController");
    types.add<CapturePhoto>("CapturePhoto");
    types.add<LightIntensityController>("LightIntensityController");
    types.add<LightMatching>("LightMatching");
    types.add<LightSensorPluginScript>("LightSensorPluginScript");
}

}  // namespace quelvaro
