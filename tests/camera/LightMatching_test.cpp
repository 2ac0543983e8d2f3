// The camera light estimate: the light follows the image's luminance as the
// four reference images say, the exact log lines of a frame, the guard against
// reading past the end, format registration through start, pause and resume,
// and the debug texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "camera/LightMatching.h"
#include "engine/DebugLog.h"
#include "engine/Light.h"
#include "engine/World.h"
#include "engine/ui/UiText.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

using namespace engine;
using quelvaro::LightMatching;
using tracking::PixelFormat;

namespace {

// Member order matters here: the world is initialised from the clock, so the clock has to be
// declared first. Time moves only through frame(), which lets a test tie each log line to one
// known frame.
struct LightMatchingTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    tracking::ScriptedTracking* backend = nullptr;
    Light* light = nullptr;
    LightMatching* matching = nullptr;
    UiText* output1 = nullptr;
    UiText* output2 = nullptr;

    // Everything is wired before the first frame, because the component clears its texts and
    // registers the pixel format only once frames and lifecycle events run.
    LightMatchingTest() {
        world.log().addSink(sink);
        auto owned = std::make_unique<tracking::ScriptedTracking>();
        // The raw pointer is taken before the move hands ownership to the tracking engine. It is
        // there to script the backend and must not be deleted here.
        backend = owned.get();
        tracking::TrackingEngine::install(world, std::move(owned));
        Node* lightNode = world.createNode("ARLight");
        light = lightNode->addComponent<Light>();
        Node* texts = world.createNode("Texts");
        output1 = world.createNode("Out1", texts)->addComponent<UiText>();
        output2 = world.createNode("Out2", texts)->addComponent<UiText>();
        // Non-empty markers, so that a later check for empty strings proves the start cleared
        // them.
        output1->text = "old 1";
        output2->text = "old 2";
        matching = world.createNode("LightMatching")->addComponent<LightMatching>();
        matching->m_LightToEffect = light;
        matching->LightOutput1 = output1;
        matching->LightOutput2 = output2;
    }
    tracking::ScriptedCamera& camera() { return backend->scriptedCamera(); }
    void frame() {
        clock->advance(1.0 / 60);
        world.frame();
    }
    // The event is only queued, and the following frame delivers it. A test that wants the format
    // registered therefore needs this whole call, not just the queueing.
    void startTracking() {
        backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Started);
        frame();
    }
    // Drains the sink, so each call returns only the lines written since the previous one. Tests
    // also call it just to discard earlier output.
    std::vector<std::string> takeTexts() {
        std::vector<std::string> t = sink->texts();
        sink->entries.clear();
        return t;
    }
};

}  // namespace

// One light is driven through all the colours in turn, so each frame must replace the values the
// previous image left.
TEST_F(LightMatchingTest, UniformImagesDriveTheLightAsTheReferenceExamples) {
    struct Case {
        std::uint8_t r, g, b;
        float intensity, temperature;
    };
    // White: one sample per four bytes, divided by the byte length, gives a mean of 255 / 4 =
    // 63.75, and 63.75 / 255 * 10 = 2.5. The expected values fit 0.07 + 0.3 * 2.5 = 0.82 and 2.5 *
    // 3000 = 7500. A pure colour has a third of that mean, 21.25, because the four-byte step moves
    // each sample to another channel and evens out the weights over 12 bytes; hence 0.07 + 0.25 =
    // 0.32 and 2500.
    const Case cases[] = {
        {0, 0, 0, 0.07f, 0},
        {128, 128, 128, 0.4464706f, 3764.706f},
        {255, 255, 255, 0.82f, 7500},
        {255, 0, 0, 0.32f, 2500},
        {0, 255, 0, 0.32f, 2500},
        {0, 0, 255, 0.32f, 2500},
    };
    startTracking();
    EXPECT_TRUE(world.renderSettings().lightsUseLinearIntensity);
    EXPECT_TRUE(world.renderSettings().lightsUseColorTemperature);
    // The temperature stays unset until an image has been estimated, which tells "no estimate yet"
    // apart from the valid value 0 of a black image.
    EXPECT_FALSE(matching->colorTemperature().has_value());
    for (const Case& c : cases) {
        // 8 x 6 pixels: 144 bytes, a multiple of 12.
        camera().setUniformImage(8, 6, c.r, c.g, c.b);
        frame();
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        EXPECT_NEAR(light->intensity, c.intensity, 1e-6);
        EXPECT_NEAR(light->colorTemperature, c.temperature, 1e-3);
        // This must be an ASSERT, since the next line dereferences the optional.
        ASSERT_TRUE(matching->colorTemperature().has_value());
        EXPECT_EQ(*matching->colorTemperature(), light->colorTemperature);
        EXPECT_EQ(matching->intensity(), light->intensity);
    }
}

TEST_F(LightMatchingTest, OneFrameWritesItsSixLinesExactly) {
    startTracking();
    camera().setUniformImage(4, 3, 128, 128, 128);
    // Drops the registration message, so the comparison below covers exactly one frame.
    takeTexts();
    frame();
    // The order and the number formatting are both part of the check. Grey 128 has a mean of 128 /
    // 4 = 32: the color line shows 32 * 0.0255 = 0.816, and the luminance line shows the scaled
    // value 32 / 255 * 10, not the mean itself. The stride is in bytes, 4 pixels * 3.
    const std::vector<std::string> expected = {
        "RGB888 image: \n size: 4 x 3\n bufferSize: 4 x 3\n stride: 12",
        "Image pixels: 128,128,128,...",
        "color ++++++++++++++++++++++++++++++++++++++++++++++++++++0.816",
        "Total luminance ========================1.2549019607843137",
        "light intensity = 0.44647062",
        "calculating color temperature =========================3764.7058",
    };
    EXPECT_EQ(takeTexts(), expected);
    EXPECT_FLOAT_EQ(matching->grey(), 0.816f);
}

TEST_F(LightMatchingTest, BuffersThatWouldBeReadPastTheEndLeaveTheLightAlone) {
    startTracking();
    camera().setUniformImage(4, 3, 255, 255, 255);
    frame();
    // White comes first so that a black estimate slipping through below would show as a drop to
    // 0.07.
    ASSERT_FLOAT_EQ(light->intensity, 0.82f);
    // 2 and 3 pixels: 6 and 9 bytes, length mod 4 is 2 and 1.
    for (int pixels : {2, 3}) {
        // With 6 bytes the samples start at 0 and 4, and the second would need byte 6; with 9
        // bytes the third starts at 8 and would need bytes 9 and 10. The whole estimate is
        // dropped, not just the last sample.
        camera().setUniformImage(pixels, 1, 0, 0, 0);
        takeTexts();
        frame();
        const std::vector<std::string> texts = takeTexts();
        // The guard acts after the image has been described: the size and pixel lines appear, the
        // four result lines do not.
        ASSERT_EQ(texts.size(), 2u) << pixels;
        EXPECT_EQ(texts[1], "Image pixels: 0,0,0,...");
        EXPECT_FLOAT_EQ(light->intensity, 0.82f);
        EXPECT_FLOAT_EQ(light->colorTemperature, 7500);
    }
    // 1 pixel: 3 bytes, the last sample start has its three bytes.
    camera().setUniformImage(1, 1, 0, 0, 0);
    frame();
    EXPECT_FLOAT_EQ(light->intensity, 0.07f);
}

TEST_F(LightMatchingTest, PauseUnregistersAndResumeRegistersAgain) {
    startTracking();
    EXPECT_EQ(takeTexts(), std::vector<std::string>{"Successfully registered pixel format RGB888"});
    // The image is available before the pause, so an unchanged light can only mean that the
    // estimate was held back, not that there was nothing to read.
    camera().setUniformImage(4, 3, 255, 255, 255);
    backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Paused);
    frame();
    EXPECT_EQ(takeTexts(), (std::vector<std::string>{"App was paused", "Unregistering camera pixel format RGB888"}));
    EXPECT_FALSE(camera().formatEnabled(PixelFormat::RGB888));
    frame();
    EXPECT_TRUE(takeTexts().empty());
    EXPECT_FLOAT_EQ(light->intensity, 1);  // the light's own value: no estimate ran

    backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Resumed);
    frame();
    std::vector<std::string> texts = takeTexts();
    // Only a lower bound, because the estimate of the same frame adds its own lines after these
    // two. The resume message says "camera pixel format", unlike the one at start.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0], "App was resumed");
    EXPECT_EQ(texts[1], "Successfully registered camera pixel format RGB888");
    EXPECT_FLOAT_EQ(light->intensity, 0.82f);  // the resumed frame already estimates
}

TEST_F(LightMatchingTest, RefusedFormatGivesOneErrorAndNoEstimatesUntilAResumeRegistersIt) {
    camera().setFormatSupported(PixelFormat::RGB888, false);
    camera().setUniformImage(4, 3, 255, 255, 255);
    startTracking();
    // An image is already set, so a single entry also shows that the refusal kept the estimate
    // from running.
    ASSERT_EQ(sink->entries.size(), 1u);
    EXPECT_EQ(sink->entries[0].level, LogLevel::error);
    EXPECT_EQ(sink->entries[0].text,
              "Failed to register pixel format RGB888\n the format may be unsupported by your device;\n consider "
              "using a different pixel format.");
    sink->entries.clear();
    // Further frames neither retry the registration nor repeat the error.
    frame();
    EXPECT_TRUE(sink->entries.empty());

    backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Paused);
    frame();
    backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Resumed);
    // Discards the pause output before the queued resume is delivered, leaving only the lines of
    // the resume frame.
    takeTexts();
    frame();
    ASSERT_EQ(sink->entries.size(), 2u);
    EXPECT_EQ(sink->entries[1].level, LogLevel::error);
    EXPECT_EQ(sink->entries[1].text, "Failed to register camera pixel format RGB888");

    // The format is supported from here on, and the next pause and resume make the component ask
    // for it again.
    camera().setFormatSupported(PixelFormat::RGB888, true);
    backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Paused);
    frame();
    backend->queueLifecycle(tracking::ScriptedTracking::Lifecycle::Resumed);
    frame();
    EXPECT_FLOAT_EQ(light->intensity, 0.82f);
}

TEST_F(LightMatchingTest, NoImageOrAnEmptyOneSkipsTheFrame) {
    startTracking();
    takeTexts();
    frame();  // no picture yet: silent
    EXPECT_TRUE(takeTexts().empty());
    EXPECT_FLOAT_EQ(light->intensity, 1);
}

TEST_F(LightMatchingTest, TextsAreClearedAtStartAndShowTheLightOnlyWhileDebugging) {
    camera().setUniformImage(4, 3, 128, 128, 128);
    startTracking();
    // Estimates already run in this frame, but with debugging off they must not reach the texts.
    frame();
    EXPECT_EQ(output1->text, "");
    EXPECT_EQ(output2->text, "");
    matching->debugging = true;
    frame();
    EXPECT_EQ(output1->text, "light intensity = 0.44647062");
    EXPECT_EQ(output2->text, "color temp = 3764.7058");
}
