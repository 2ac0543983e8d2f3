#include "camera/LightIntensityController.h"

#include "camera/LightSensorPluginScript.h"
#include "engine/Light.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace quelvaro {

void LightIntensityController::start() { startRoutine(startFollowing(), "Start"); }

engine::Routine LightIntensityController::startFollowing() {
    lt = getComponent<engine::Light>();
    test = getComponent<LightSensorPluginScript>();
    // Lets the bridge's own first-frame set-up run before the first reading.
    co_await engine::seconds(2);
    startRoutine(follow(), "follow");
}

engine::Routine LightIntensityController::follow() {
    for (;;) {
        if (!enabled()) co_return;
        // A missing light, bridge or plug-in ends the routine here (one error line).
        float lux = test->getLux();
        curSceneIntensity = lux;
        lt->intensity = initialLightIntensity * (lux / 100.0f);
        co_await engine::seconds(1);
        co_await engine::seconds(1);
    }
}

void LightIntensityController::describe(engine::TypeBuilder<LightIntensityController>& t) {
    t.field("initialLightIntensity", &LightIntensityController::initialLightIntensity)
        .field("curSceneIntensity", &LightIntensityController::curSceneIntensity);
}

}  // namespace quelvaro
