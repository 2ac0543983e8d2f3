// The light follower: readings every 2 s of scaled time, proportional
// intensity, pauses with the time scale, stops when disabled or without a sensor.
#include <gtest/gtest.h>

#include <memory>

#include "camera/LightIntensityController.h"
#include "camera/LightSensorPluginScript.h"
#include "engine/DebugLog.h"
#include "engine/JavaBridge.h"
#include "engine/Light.h"
#include "engine/World.h"
#include "platform/lightsensor/LightSensorPlugin.h"

using namespace engine;
using quelvaro::LightIntensityController;
using quelvaro::LightSensorPluginScript;

namespace {

// Counts readings so the test sees exactly when the follower reads.
struct CountingLux : lightsensor::LuxSource {
    float value = 0;
    int reads = 0;
    float lux() override {
        ++reads;
        return value;
    }
};

struct LightFollowerTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    std::shared_ptr<CountingLux> lux = std::make_shared<CountingLux>();
    Light* light = nullptr;
    LightIntensityController* follower = nullptr;

    void build(bool withPlugin = true) {
        world.log().addSink(sink);
        auto bridge = std::make_shared<JavaBridge>("test.Player");
        if (withPlugin) lightsensor::registerPlugin(*bridge, lux);
        world.setService(bridge);
        Node* n = world.createNode("SensorLight");
        light = n->addComponent<Light>();
        light->intensity = 0.5f;
        n->addComponent<LightSensorPluginScript>();
        follower = n->addComponent<LightIntensityController>();
    }
    // Runs frames of 0.25 s (exact in binary, so waits end on known frames).
    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 4 + 0.5); ++i) {
            clock->advance(0.25);
            world.frame();
        }
    }
};

}  // namespace

TEST_F(LightFollowerTest, ReadsEveryTwoSecondsAndScalesTheIntensity) {
    build();
    struct Case {
        float lux;
        float intensity;
    };
    lux->value = 300;
    run(2.0);  // the first frame is at 0.25 s, so the first reading is due at 2.25 s
    EXPECT_EQ(lux->reads, 0);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);  // the editor value until the first reading
    run(0.25);
    EXPECT_EQ(lux->reads, 1);
    EXPECT_FLOAT_EQ(light->intensity, 0.3f);
    for (Case c : {Case{0, 0}, Case{100, 0.1f}, Case{1000, 1.0f}, Case{10000, 10}}) {
        lux->value = c.lux;
        int before = lux->reads;
        run(2.0);
        EXPECT_EQ(lux->reads, before + 1) << c.lux;
        EXPECT_FLOAT_EQ(light->intensity, c.intensity) << c.lux;
        EXPECT_EQ(follower->curSceneIntensity, c.lux);
    }
}

TEST_F(LightFollowerTest, NoReadingWhilePausedAndNoneAfterDisabling) {
    build();
    run(2.25);
    ASSERT_EQ(lux->reads, 1);
    world.setTimeScale(0.0001);
    run(10);
    EXPECT_EQ(lux->reads, 1);
    world.setTimeScale(1);
    run(2.0);
    EXPECT_EQ(lux->reads, 2);
    follower->setEnabled(false);
    run(6);
    EXPECT_EQ(lux->reads, 2);
    follower->setEnabled(true);  // re-enabling does not restart the readings
    run(6);
    EXPECT_EQ(lux->reads, 2);
}

TEST_F(LightFollowerTest, WithoutTheSensorPluginTheLightKeepsItsValue) {
    build(/*withPlugin=*/false);
    run(8);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    // The bridge fails once at its first frame, the follower once at its first reading.
    int errors = 0;
    for (auto& e : sink->entries) errors += e.level == LogLevel::error;
    EXPECT_EQ(errors, 2);
}
