// A scene light. The frame renderer shades with it; light-matching
// components set its intensity and colour temperature every camera frame.
// Switched on and off through the component's enabled flag.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
public:
    static void describe(TypeBuilder<Light>& type);
    LightType type = LightType::Directional;
    float intensity = 1;
    float colorTemperature = 6570;  // kelvin; used when the render settings say so
    Color color{1, 1, 1, 1};
    float range = 10;
    float spotAngle = 30;  // a spot light's full cone, degrees
};

}  // namespace engine
