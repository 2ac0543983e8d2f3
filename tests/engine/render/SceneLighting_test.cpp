// The scene lights' colour on solids: untinted without directional lights,
// an ambient share plus the lights' intensities otherwise, warm or cold by
// colour temperature when the render settings say so.
#include <gtest/gtest.h>

#include "engine/Light.h"
#include "engine/World.h"
#include "engine/render/SceneLighting.h"

using namespace engine;

TEST(SceneLighting, TintFollowsTheDirectionalLights) {
    World world;
    EXPECT_EQ(sceneLightTint(world), (Color{1, 1, 1, 1}));  // no lights: drawn as authored

    Light* spot = world.createNode("Spot")->addComponent<Light>();
    spot->type = LightType::Spot;
    spot->intensity = 5;
    EXPECT_EQ(sceneLightTint(world), (Color{1, 1, 1, 1}));  // only directional lights count

    Light* sun = world.createNode("Sun")->addComponent<Light>();
    sun->intensity = 0;
    Color dark = sceneLightTint(world);
    EXPECT_FLOAT_EQ(dark.r, 0.35f);  // the ambient share alone
    sun->intensity = 0.45f;
    EXPECT_FLOAT_EQ(sceneLightTint(world).g, 0.8f);
    sun->intensity = 10;
    EXPECT_FLOAT_EQ(sceneLightTint(world).b, 1.6f);  // capped
    sun->setEnabled(false);
    EXPECT_EQ(sceneLightTint(world), (Color{1, 1, 1, 1}));
}

TEST(SceneLighting, ColourTemperatureWarmsOrCoolsTheTint) {
    World world;
    Light* sun = world.createNode("Sun")->addComponent<Light>();
    sun->intensity = 1;
    world.renderSettings().lightsUseColorTemperature = true;
    sun->colorTemperature = 3000;
    Color warm = sceneLightTint(world);
    EXPECT_GT(warm.r, warm.b);
    sun->colorTemperature = 12000;
    Color cold = sceneLightTint(world);
    EXPECT_GT(cold.b, cold.r);
    // Out of the fitted range the colour is that of the nearest end, never NaN.
    for (float k : {0.0f, -5.0f, 1e9f}) {
        Color c = colorOfTemperature(k);
        EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1) << k;
    }
}
