// The global renderer settings that lights read.
#pragma once

namespace engine {

struct RenderSettings {
    bool lightsUseLinearIntensity = false;
    bool lightsUseColorTemperature = false;
};

}  // namespace engine
