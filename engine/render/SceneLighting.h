// The lights a frame is shaded with: every enabled Light of the world, in
// world space, coloured by its colour or, when the render settings say
// lights use colour temperature, by its temperature (so light matching
// warms, cools, brightens and dims the picture), plus an ambient level that
// follows the directional lights. A world without lights gets a default key
// light from above and behind the viewer so solids still read as solids.
// The scene renderer gathers them once per frame.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

class World;

struct SceneLights {
    static constexpr int kMax = 8;  // the first eight lights found shade
    struct Light {
        int type = 1;  // as engine::LightType: 0 spot, 1 directional, 2 point
        Vec3 position{};
        Vec3 direction{0, 0, 1};  // where the light travels
        Color color{1, 1, 1, 1};  // sRGB-encoded colour
        float intensity = 1;
        float range = 10;
        float spotAngle = 30;
    };
    Color ambient{0.45f, 0.45f, 0.45f, 1};  // linear light on every lit surface
    std::vector<Light> lights;
};

// The colour of black-body light at `kelvin` (1000 K to 40000 K), normalised
// so its brightest channel is 1.
Color colorOfTemperature(float kelvin);

// `viewRotation` places the default key light when the world has no light.
void gatherSceneLights(World& world, Quat viewRotation, SceneLights& out);

}  // namespace engine
