// The lights a frame is shaded with: every enabled light in world space, the
// ambient level following the directional lights (so light matching dims and
// brightens the picture), warm or cold by colour temperature when the render
// settings say so, and a default key light when the world has none.
#include <gtest/gtest.h>

#include "engine/Light.h"
#include "engine/World.h"
#include "engine/render/SceneLighting.h"

using namespace engine;

TEST(SceneLighting, LightsAreGatheredAndTheAmbientFollowsTheDirectionalOnes) {
    World world;
    SceneLights lights;
    gatherSceneLights(world, Quat::identity(), lights);
    ASSERT_EQ(lights.lights.size(), 1u);  // the default key light
    EXPECT_LT(lights.lights[0].direction.y, 0) << "it shines downwards";

    Node* lamp = world.createNode("Lamp");
    lamp->setLocalPosition({1, 2, 3});
    lamp->setLocalEulerAngles({90, 0, 0});  // pointing down
    Light* spot = lamp->addComponent<Light>();
    spot->type = LightType::Spot;
    spot->spotAngle = 40;
    gatherSceneLights(world, Quat::identity(), lights);
    ASSERT_EQ(lights.lights.size(), 1u);
    EXPECT_EQ(lights.lights[0].type, 0);
    EXPECT_EQ(lights.lights[0].position, (Vec3{1, 2, 3}));
    EXPECT_NEAR(lights.lights[0].direction.y, -1, 1e-5);
    EXPECT_EQ(lights.lights[0].spotAngle, 40);
    const float withoutSun = lights.ambient.r;

    Light* sun = world.createNode("Sun")->addComponent<Light>();
    struct Case {
        float intensity, ambient;
    };
    for (Case c : {Case{0, 0}, Case{1, 0.45f}, Case{10, 1}}) {  // none, a share, capped
        sun->intensity = c.intensity;
        gatherSceneLights(world, Quat::identity(), lights);
        EXPECT_EQ(lights.lights.size(), 2u);
        EXPECT_FLOAT_EQ(lights.ambient.g, c.ambient) << c.intensity;
    }
    sun->setEnabled(false);
    gatherSceneLights(world, Quat::identity(), lights);
    EXPECT_EQ(lights.lights.size(), 1u);
    EXPECT_FLOAT_EQ(lights.ambient.r, withoutSun);
}

TEST(SceneLighting, ColourTemperatureWarmsOrCoolsTheLight) {
    World world;
    Light* sun = world.createNode("Sun")->addComponent<Light>();
    world.renderSettings().lightsUseColorTemperature = true;
    SceneLights lights;
    sun->colorTemperature = 3000;
    gatherSceneLights(world, Quat::identity(), lights);
    EXPECT_GT(lights.lights[0].color.r, lights.lights[0].color.b);
    EXPECT_GT(lights.ambient.r, lights.ambient.b);
    sun->colorTemperature = 12000;
    gatherSceneLights(world, Quat::identity(), lights);
    EXPECT_GT(lights.lights[0].color.b, lights.lights[0].color.r);
    // Out of the fitted range the colour is that of the nearest end, never NaN.
    for (float k : {0.0f, -5.0f, 1e9f}) {
        Color c = colorOfTemperature(k);
        EXPECT_TRUE(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.g <= 1 && c.b >= 0 && c.b <= 1) << k;
    }
}
