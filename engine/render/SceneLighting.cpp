#include "engine/render/SceneLighting.h"

#include <algorithm>
#include <cmath>

#include "engine/Light.h"
#include "engine/Node.h"
#include "engine/World.h"

namespace engine {
namespace {
// Light that reaches a surface from its surroundings, per unit of directional light.
constexpr float kAmbientShare = 0.45f;
constexpr float kMaxAmbient = 1.0f;
// Without any light in the world.
constexpr float kDefaultAmbient = 0.45f;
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

void gatherSceneLights(World& world, Quat viewRotation, SceneLights& out) {
    const bool byTemperature = world.renderSettings().lightsUseColorTemperature;
    out.lights.clear();
    float r = 0, g = 0, b = 0;
    bool directional = false;
    for (Node* root : world.roots())
        root->visit(false, [&](const Node& n) {
            for (const Light* light : n.getComponents<Light>()) {
                if (!light->enabled()) continue;
                SceneLights::Light l;
                l.type = static_cast<int>(light->type);
                l.position = n.position();
                l.direction = n.forward();
                l.color = byTemperature ? colorOfTemperature(light->colorTemperature) : light->color;
                l.intensity = std::max(0.0f, light->intensity);
                l.range = light->range;
                l.spotAngle = light->spotAngle;
                if (light->type == LightType::Directional) {
                    r += l.color.r * l.intensity;
                    g += l.color.g * l.intensity;
                    b += l.color.b * l.intensity;
                    directional = true;
                }
                if (static_cast<int>(out.lights.size()) < SceneLights::kMax) out.lights.push_back(l);
            }
            return true;
        });
    if (out.lights.empty()) {
        // Above, left and behind the viewer, as a photographer's key light.
        SceneLights::Light key;
        key.direction = viewRotation * Vec3{0.4f, -0.7f, 0.6f}.normalized();
        key.intensity = 0.6f;
        out.lights.push_back(key);
        out.ambient = {kDefaultAmbient, kDefaultAmbient, kDefaultAmbient, 1};
        return;
    }
    // The surroundings are lit as the directional lights say: a dim room
    // dims the ambient light too.
    auto level = [&](float v) { return directional ? std::min(kMaxAmbient, kAmbientShare * v) : kAmbientShare; };
    out.ambient = {level(r), level(g), level(b), 1};
}

}  // namespace engine
