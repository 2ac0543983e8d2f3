// The live tracking backend when the camera cuts from one Morvena label to
// another at the same place in the view: the first label's handler hears it
// lost within two frames, whether or not the second label is listened to,
// and a handler of the second hears it found within a few frames.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/tracking/live/VisionTracking.h"
#include "tools/vision/testkit/CutSequence.h"

namespace fs = std::filesystem;
using tracking::TrackingStatus;

namespace {

// Does nothing when called: the test reads the statuses from the targets, and this object only has
// to be registered. It is a component so that a node can own it, and a handler so that a target
// accepts it.
struct Listener : engine::Component, tracking::TrackingStatusHandler {
    void onTrackingStatusChanged(TrackingStatus, TrackingStatus) override {}
};

// Detected, Tracked and ExtendedTracked all count as found, so a change between them isn't taken
// for a loss.
bool found(TrackingStatus s) {
    return s == TrackingStatus::Detected || s == TrackingStatus::Tracked || s == TrackingStatus::ExtendedTracked;
}

cv::Mat labelImage(const std::string& name) {
    return cv::imread((fs::path(app::projectSourceDir()) / "assets/labels" / (name + ".png")).string(), cv::IMREAD_COLOR);
}

TEST(VisionTrackingCut, TheFirstLabelIsLostAtTheCutAndTheSecondFoundWhenListenedTo) {
    const std::string first = "Morvena_Vospel", second = "Morvena_Pendrel";
    // Each round builds its own clock, world, database and backend, so nothing tracked in the
    // first round carries over to the second.
    for (const bool secondListened : {false, true}) {
        SCOPED_TRACE(secondListened ? "both listened to" : "only the first listened to");
        auto clock = std::make_shared<engine::VirtualClock>();
        engine::World world{clock};
        world.createNode("ARCamera")->addComponent<engine::Camera>();
        auto database = std::make_shared<vision::LabelDatabase>();
        for (const std::string& name : {first, second}) ASSERT_TRUE(database->addLabel(name, labelImage(name), 0.08));
        database->prepare();
        // No frame source is passed, as the test submits the pictures itself. The raw pointer is
        // taken before ownership moves into install, because owned is empty afterwards.
        auto owned = std::make_unique<tracking::VisionTracking>(database, nullptr);
        tracking::VisionTracking* backend = owned.get();
        tracking::TrackingEngine::install(world, std::move(owned));
        tracking::LabelTarget* firstTarget = world.createNode(first)->addComponent<tracking::LabelTarget>();
        tracking::LabelTarget* secondTarget = world.createNode(second)->addComponent<tracking::LabelTarget>();
        Listener* listener = world.createNode("Handler")->addComponent<Listener>();
        firstTarget->registerHandler(listener);
        if (secondListened) secondTarget->registerHandler(listener);

        vision::CutOptions o;
        o.sequence.frames = 40;
        o.sequence.seed = 12;
        o.sequence.motion = 0.6;
        o.cutFrame = 20;
        // Both labels get the same width as in the database and the same {0, 0} position, so at
        // the cut only the picture on the label changes.
        vision::CutSequence clip({first, labelImage(first), 0.08, {0, 0}}, {second, labelImage(second), 0.08, {0, 0}}, o);
        cv::Mat bgr;
        vision::LabelTruth truth;
        int firstFoundAfterCut = 0, secondFoundAt = -1;
        bool firstFoundBeforeCut = false;
        while (clip.next(bgr, truth)) {
            // Frames since the cut, negative before it. With the cut at 20, a frameIndex() of 21
            // after next() gives 0, the first frame of the second label.
            const int sinceCut = clip.frameIndex() - 1 - o.cutFrame;
            backend->submitFrame(bgr, clip.frameIndex() / 30.0);
            clock->advance(1.0 / 30);
            // The statuses below are read after this call, so that they reflect the picture just
            // submitted.
            world.frame();
            // Overwritten on each frame up to the cut, so it ends up holding the state on the last
            // one, where sinceCut is -1.
            if (sinceCut < 0) firstFoundBeforeCut = found(firstTarget->status());
            else if (found(firstTarget->status())) ++firstFoundAfterCut;
            // Keeps the first frame on which the second label is found; -1 means it never was.
            if (sinceCut >= 0 && secondFoundAt < 0 && found(secondTarget->status())) secondFoundAt = sinceCut;
        }
        // Without this, a first label that was never found would pass the next check with a count
        // of 0.
        EXPECT_TRUE(firstFoundBeforeCut);
        // Counts every later frame with the first label found, not just those in a row, so a label
        // that comes back counts too.
        EXPECT_LE(firstFoundAfterCut, 2);
        if (secondListened) {
            // Needed beside the upper bound, since the -1 for never found would also be below 10.
            EXPECT_GE(secondFoundAt, 0);
            EXPECT_LE(secondFoundAt, 10);
        } else {
            EXPECT_EQ(secondFoundAt, -1);
        }
    }
}

}  // namespace
#endif
