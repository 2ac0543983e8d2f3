#include "engine/render/SceneLighting.h"

#include <algorithm>
#include <cmath>

#include "engine/Light.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace engine {
namespace {
// Light that reaches a surface from its surroundings whatever the lights do.
constexpr float kAmbientShare = 0.35f;
// The brightest a surface gets, however strong the lights.
constexpr float kMaxLevel = 1.6f;
}  // namespace

Color colorOfTemperature(float kelvin) {
    // A fit of the black-body curve in hundreds of kelvin.
    const double t = std::clamp(static_cast<double>(kelvin), 1000.0, 40000.0) / 100.0;
    double r, g, b;
    if (t <= 66) {
        r = 255;
        g = 99.4708025861 * std::log(t) - 161.1195681661;
        b = t <= 19 ? 0 : 138.5177312231 * std::log(t - 10) - 305.0447927307;
    } else {
        r = 329.698727446 * std::pow(t - 60, -0.1332047592);
        g = 288.1221695283 * std::pow(t - 60, -0.0755148492);
        b = 255;
    }
    auto unit = [](double v) { return static_cast<float>(std::clamp(v, 0.0, 255.0) / 255.0); };
    Color c{unit(r), unit(g), unit(b), 1};
    const float top = std::max({c.r, c.g, c.b});
    return top > 0 ? Color{c.r / top, c.g / top, c.b / top, 1} : Color{1, 1, 1, 1};
}

Color sceneLightTint(World& world) {
    const bool byTemperature = world.renderSettings().lightsUseColorTemperature;
    float r = 0, g = 0, b = 0;
    bool any = false;
    for (Node* root : world.roots())
        root->visit(false, [&](const Node& n) {
            for (const Light* light : n.getComponents<Light>()) {
                if (!light->enabled() || light->type != LightType::Directional) continue;
                const Color c = byTemperature ? colorOfTemperature(light->colorTemperature) : light->color;
                const float i = std::max(0.0f, light->intensity);
                r += c.r * i;
                g += c.g * i;
                b += c.b * i;
                any = true;
            }
            return true;
        });
    if (!any) return {1, 1, 1, 1};
    auto level = [](float v) { return std::min(kMaxLevel, kAmbientShare + v); };
    return {level(r), level(g), level(b), 1};
}

}  // namespace engine
