// The browser's ambient light sensor (the Generic Sensor API's
// AmbientLightSensor, web/quelvaro-light.js), where the browser has one and
// lets the page use it; the light-sensor plug-in reads it as the phone's.
#pragma once

#include <memory>

#include "platform/lightsensor/LightSensorPlugin.h"

namespace lightsensor {

class PageLightSensor : public LuxSource {
public:
    // The started sensor, or nullptr when the browser has none (the run then
    // warns once, as a desktop without one).
    static std::shared_ptr<LuxSource> find();
    float lux() override;
};

}  // namespace lightsensor
