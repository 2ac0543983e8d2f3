/*
 * Registers the camera components by name, one line per type. Each string is the class name
 * without its namespace; a further component needs its header above and its own line here.
 */
#include "camera/CameraTypes.h"

#include "engine/TypeRegistry.h"
#include "camera/CameraFocusController.h"
#include "camera/CapturePhoto.h"
#include "camera/LightIntensityController.h"
#include "camera/LightMatching.h"
#include "camera/LightSensorPluginScript.h"

void registerCameraTypes(engine::TypeRegistry& types) {
    types.add<quelvaro::CameraFocusController>("CameraFocusController");
    types.add<quelvaro::CapturePhoto>("CapturePhoto");
    types.add<quelvaro::LightIntensityController>("LightIntensityController");
    types.add<quelvaro::LightMatching>("LightMatching");
    types.add<quelvaro::LightSensorPluginScript>("LightSensorPluginScript");
}
