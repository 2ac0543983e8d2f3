// Follows the ambient light sensor: from two seconds after its first frame it
// reads the sensor every two seconds of scaled time and sets the light on its
// node to initialLightIntensity × lux / 100.
#pragma once

#include <optional>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Light;
}

namespace quelvaro {

class LightSensorPluginScript;

class LightIntensityController : public engine::Component {
public:
    static void describe(engine::TypeBuilder<LightIntensityController>& type);
    float initialLightIntensity = 0.1f;
    std::optional<float> curSceneIntensity = 0.0f;

    void start() override;

private:
    engine::Routine startFollowing();
    engine::Routine follow();

    engine::Ref<engine::Light> lt;
    engine::Ref<LightSensorPluginScript> test;
};

}  // namespace quelvaro
