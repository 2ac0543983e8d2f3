// Continuous auto-focus after the tracking engine starts and after every
// resume, never on a pause; a refused mode changes nothing and says nothing.
#include <gtest/gtest.h>

#include <memory>

#include "camera/CameraFocusController.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

using namespace engine;
using tracking::FocusMode;
using Lifecycle = tracking::ScriptedTracking::Lifecycle;

namespace {

// Plays tracking lifecycle events to a CameraFocusController and looks at what it asked of a
// scripted camera. A step queues one event, moves the clock and runs a world frame, which delivers
// the event to the controller. The camera keeps every request apart from the mode in force, so a
// refused request can still be counted, and the log sink shows whether anything was said.
struct FocusTest : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    World world{clock};
    std::shared_ptr<MemorySink> sink = std::make_shared<MemorySink>();
    tracking::ScriptedTracking* backend = nullptr;

    FocusTest() {
        world.log().addSink(sink);
        auto owned = std::make_unique<tracking::ScriptedTracking>();
        // Taken before the move, since the tracking engine owns the backend from then on.
        backend = owned.get();
        tracking::TrackingEngine::install(world, std::move(owned));
        world.createNode("Focus")->addComponent<quelvaro::CameraFocusController>();
    }
    void step(Lifecycle event) {
        backend->queueLifecycle(event);
        clock->advance(1.0 / 60);
        world.frame();
    }
    const std::vector<FocusMode>& requests() { return backend->scriptedCamera().focusRequests(); }
};

}  // namespace

TEST_F(FocusTest, AsksForContinuousFocusOnStartAndEveryResume) {
    step(Lifecycle::Started);
    EXPECT_EQ(requests(), std::vector<FocusMode>{FocusMode::ContinuousAuto});
    step(Lifecycle::Paused);
    // The count is still the one from the start: the pause added nothing.
    EXPECT_EQ(requests().size(), 1u);
    step(Lifecycle::Resumed);
    step(Lifecycle::Paused);
    step(Lifecycle::Resumed);
    // One request for the start and one for each of the two resumes.
    EXPECT_EQ(requests(), std::vector<FocusMode>(3, FocusMode::ContinuousAuto));
    EXPECT_EQ(backend->scriptedCamera().focusMode(), FocusMode::ContinuousAuto);
    EXPECT_TRUE(sink->entries.empty());
}

TEST_F(FocusTest, ARefusedModeLeavesTheCameraAsItIsSilently) {
    backend->scriptedCamera().setFocusModeSupported(FocusMode::ContinuousAuto, false);
    step(Lifecycle::Started);
    // The request is made even though the mode is unsupported; only the camera's mode stays what
    // it was.
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_EQ(backend->scriptedCamera().focusMode(), FocusMode::Normal);
    EXPECT_TRUE(sink->entries.empty());
}
