// The tracking engine with its scripted backend: status delivery to the
// registered handlers, poses, lifecycle notifications and the camera device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DebugLog.h"
#include "engine/World.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

using namespace tracking;

namespace {

// Shared by all Listener objects, so one vector shows the order of calls across handlers. It
// outlives a single test, which is why the fixture's constructor empties it.
std::vector<std::string> gHeard;

// Writes each change as "tag:PREVIOUS>CURRENT". The two optional pointers let it alter the
// target's handler list from inside a delivery. They are not cleared after use, so the same action
// repeats at every later change until the test sets them back to null.
struct Listener : engine::Component, TrackingStatusHandler {
    std::string tag;
    LabelTarget* target = nullptr;
    Listener* registerOnChange = nullptr;    // registers this one during a delivery
    Listener* unregisterOnChange = nullptr;  // deregisters this one during a delivery
    void onTrackingStatusChanged(TrackingStatus previous, TrackingStatus current) override {
        gHeard.push_back(tag + ":" + std::string(statusName(previous)) + ">" + std::string(statusName(current)));
        if (registerOnChange) target->registerHandler(registerOnChange);
        if (unregisterOnChange) target->unregisterHandler(unregisterOnChange);
    }
};

// Members are initialised from top to bottom and each needs the ones above it: the world takes the
// clock, the engine is installed into the world, and the target sits on a node of that world.
struct TrackingEngineTest : ::testing::Test {
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    TrackingEngine& engine = TrackingEngine::install(world, std::make_unique<ScriptedTracking>());
    // The cast holds only because the line above installs a ScriptedTracking as the backend.
    ScriptedTracking& script = static_cast<ScriptedTracking&>(engine.backend());
    engine::Node* label = world.createNode("Morvena_Vospel");
    LabelTarget* target = label->addComponent<LabelTarget>();

    TrackingEngineTest() { gHeard.clear(); }
    // Each listener gets a node of its own, so a test can destroy one without touching the others.
    // The tag names the node first and is moved from only afterwards.
    Listener* listener(std::string tag) {
        auto* l = world.createNode(tag)->addComponent<Listener>();
        l->tag = std::move(tag);
        l->target = target;
        return l;
    }
    // One frame 0.02 s later. What the script has queued takes effect inside this frame, so a test
    // queues first, then steps, then checks.
    void step() {
        clock->advance(0.02);
        world.frame();
    }
};

TEST_F(TrackingEngineTest, ChangeReachesTheHandlersRegisteredAtThatMomentOnceEach) {
    Listener* a = listener("a");
    Listener* b = listener("b");
    Listener* late = listener("late");
    target->registerHandler(a);
    target->registerHandler(a);  // a second registration changes nothing
    target->registerHandler(b);
    a->registerOnChange = late;  // added during the delivery: hears only the next change

    script.queueStatus(*target, TrackingStatus::Detected);
    EXPECT_TRUE(gHeard.empty()) << "statuses wait for the tracking stage";
    step();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a:NO_POSE>DETECTED", "b:NO_POSE>DETECTED"}));

    gHeard.clear();
    // Cleared so that the second change tests removal alone.
    a->registerOnChange = nullptr;
    // a is called before b, so b leaves the list after the delivery has begun but before its own
    // turn. late, added during the previous change, now hears its first one.
    a->unregisterOnChange = b;  // removed during the delivery: skipped
    script.queueStatus(*target, TrackingStatus::Tracked);
    step();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a:DETECTED>TRACKED", "late:DETECTED>TRACKED"}));
    EXPECT_EQ(target->status(), TrackingStatus::Tracked);
}

TEST_F(TrackingEngineTest, SameStatusAgainIsNoChangeAndDestroyedHandlersAreSkipped) {
    Listener* a = listener("a");
    Listener* gone = listener("gone");
    target->registerHandler(a);
    target->registerHandler(gone);
    // The target is never told that this handler is going. The flush completes the destruction
    // before any status is delivered.
    world.destroy(&gone->node());
    world.flushDestroyed();

    // Three queued statuses give two changes: NO_POSE to TRACKED, then TRACKED to
    // EXTENDED_TRACKED. The middle one differs only in its detail, which does not count as a
    // change.
    script.queueStatus(*target, TrackingStatus::Tracked);
    script.queueStatus(*target, TrackingStatus::Tracked, StatusDetail::ExcessiveMotion);
    script.queueStatus(*target, TrackingStatus::ExtendedTracked);
    step();
    EXPECT_EQ(gHeard, (std::vector<std::string>{"a:NO_POSE>TRACKED", "a:TRACKED>EXTENDED_TRACKED"}));
    // The destroyed handler has left the count although nobody unregistered it.
    EXPECT_EQ(target->handlerCount(), 1u);

    target->unregisterHandler(a);
    // Removing a handler that is no longer registered must do no harm.
    target->unregisterHandler(a);
    script.queueStatus(*target, TrackingStatus::NoPose);
    step();
    // With no handler left the record stays at its two earlier entries, yet the target itself
    // still takes the new status.
    EXPECT_EQ(gHeard.size(), 2u);
    EXPECT_EQ(target->statusDetail(), StatusDetail::NotObserved);
}

TEST_F(TrackingEngineTest, PoseMovesTheLabelNodeBeforeStatusesAreDelivered) {
    // Sits on the label's own node, so the position it reads during the callback is the one the
    // pose sets.
    struct PoseReader : engine::Component, TrackingStatusHandler {
        engine::Vec3 seen{};
        void onTrackingStatusChanged(TrackingStatus, TrackingStatus) override { seen = node().position(); }
    };
    auto* reader = label->addComponent<PoseReader>();
    target->registerHandler(reader);
    // The status is queued ahead of the pose. The reader can see 1 and 3 only if poses are applied
    // before statuses are delivered, whatever the order in the queue.
    script.queueStatus(*target, TrackingStatus::Detected);
    script.queuePose(*target, {1, 2, 3}, engine::Quat::euler(0, 90, 0));
    step();
    EXPECT_FLOAT_EQ(reader->seen.x, 1);
    EXPECT_FLOAT_EQ(reader->seen.z, 3);
    EXPECT_NEAR(label->eulerAngles().y, 90, 1e-3);
}

TEST_F(TrackingEngineTest, LifecycleNotificationsAndCameraFrames) {
    std::vector<std::string> events;
    // Writes through a pointer to the test's own vector, so the record can still be read after the
    // component is destroyed.
    struct Sub : engine::Component {
        std::vector<std::string>* out = nullptr;
        void started() { out->push_back("started"); }
        void paused(bool p) { out->push_back(p ? "paused" : "resumed"); }
        void frameUpdated() { out->push_back("frame"); }
    };
    auto* sub = world.createNode("sub")->addComponent<Sub>();
    sub->out = &events;
    engine.onStarted.subscribe(TrackingEngine::handler(sub, &Sub::started));
    engine.onPaused.subscribe(TrackingEngine::handler(sub, &Sub::paused));
    engine.onTrackablesUpdated.subscribe(TrackingEngine::handler(sub, &Sub::frameUpdated));

    step();  // not started: no camera frame
    script.queueLifecycle(ScriptedTracking::Lifecycle::Started);
    step();
    script.queueLifecycle(ScriptedTracking::Lifecycle::Paused);
    step();
    step();
    script.queueLifecycle(ScriptedTracking::Lifecycle::Resumed);
    step();
    // Step by step: nothing before the start, then "started" and "frame" in one step, "paused"
    // without a frame, nothing while paused, and "resumed" and "frame" together in the last step.
    EXPECT_EQ(events, (std::vector<std::string>{"started", "frame", "paused", "resumed", "frame"}));

    // A destroyed subscriber that never unsubscribed is not called.
    world.destroy(&sub->node());
    world.flushDestroyed();
    events.clear();
    // The engine is still running after the resume, so a live subscriber would get a "frame" here.
    step();
    EXPECT_TRUE(events.empty());
}

TEST_F(TrackingEngineTest, CameraDeliversOnlyEnabledFormatsAndHonoursRefusals) {
    ScriptedCamera& camera = script.scriptedCamera();
    EXPECT_EQ(engine.camera().getCameraImage(PixelFormat::RGB888), nullptr) << "no format enabled";
    EXPECT_TRUE(engine.camera().setFrameFormat(PixelFormat::RGB888, true));
    EXPECT_EQ(engine.camera().getCameraImage(PixelFormat::RGB888), nullptr) << "no picture yet";

    camera.setUniformImage(4, 2, 10, 20, 30);
    const CameraImage* image = engine.camera().getCameraImage(PixelFormat::RGB888);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 4);
    // Three bytes a pixel: 4 pixels make a row of 12 bytes, and 2 rows make 24. Bytes 3 to 5 are
    // the second pixel, so index 3 is its red and index 5 its blue.
    EXPECT_EQ(image->stride, 12);
    EXPECT_EQ(image->pixels.size(), 24u);
    EXPECT_EQ(image->pixels[3], 10);
    EXPECT_EQ(image->pixels[5], 30);

    // Withdrawing support also stops a format that was enabled earlier: the new request is refused
    // and the picture that was available a moment ago is no longer handed out.
    camera.setFormatSupported(PixelFormat::RGB888, false);
    EXPECT_FALSE(engine.camera().setFrameFormat(PixelFormat::RGB888, true));
    EXPECT_EQ(engine.camera().getCameraImage(PixelFormat::RGB888), nullptr);

    camera.setFocusModeSupported(FocusMode::ContinuousAuto, false);
    EXPECT_FALSE(engine.camera().setFocusMode(FocusMode::ContinuousAuto));
    // A refused mode leaves the previous one in force.
    EXPECT_EQ(engine.camera().focusMode(), FocusMode::Normal);
    EXPECT_TRUE(engine.camera().setFocusMode(FocusMode::Macro));
    EXPECT_EQ(engine.camera().focusMode(), FocusMode::Macro);
    // The refused request is counted as well as the accepted one.
    EXPECT_EQ(camera.focusRequests().size(), 2u);

    EXPECT_THROW(camera.setImage(2, 2, std::vector<std::uint8_t>(5)), std::invalid_argument);
}

TEST(TrackingStatusNames, ArgumentsRoundTripAndUnknownIsRejected) {
    for (auto s : {TrackingStatus::NoPose, TrackingStatus::Limited, TrackingStatus::Detected, TrackingStatus::Tracked,
                   TrackingStatus::ExtendedTracked})
        EXPECT_EQ(parseStatus(statusArgument(s)), s);
    // This is the spelling statusName gives, as the expected strings above show. The argument form
    // is a different one, and the parser does not accept the two interchangeably.
    EXPECT_FALSE(parseStatus("TRACKED").has_value());
    EXPECT_EQ(pixelFormatName(PixelFormat::RGB888), "RGB888");
}

}  // namespace
