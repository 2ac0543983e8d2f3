// The live tracking backend on a synthetic clip: a label is tracked only
// while a handler listens to it (registering while it is in view reports it
// found), and the pose it gives the label target, drawn through the AR camera
// it fits, lands where the label is in the picture on a portrait and on a
// landscape screen.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Runner.h"
#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/render/PinholeCamera.h"
#include "platform/tracking/LabelTarget.h"
#include "platform/tracking/TrackingEngine.h"
#include "platform/tracking/live/FrameSource.h"
#include "platform/tracking/live/VisionTracking.h"
#include "tools/vision/testkit/SequenceGenerator.h"

namespace fs = std::filesystem;
using tracking::TrackingStatus;

namespace {

// Drives the vision backend with generated pictures whose true label corners are known. The
// fixture wires a world, a camera, a label target and this listener together; each step submits
// one picture and then runs one world frame, in which the backend's result reaches the target and
// its handlers. One test watches the statuses as the listener is registered and removed. The other
// projects points of the label through the fitted camera and compares them with the true corners,
// scaled to the screen.
struct Listener : engine::Component, tracking::TrackingStatusHandler {
    std::vector<TrackingStatus> heard;
    void onTrackingStatusChanged(TrackingStatus, TrackingStatus current) override { heard.push_back(current); }
};

// Which of these three a label gets is left open; the tests only care that it has been found.
bool found(TrackingStatus s) {
    return s == TrackingStatus::Detected || s == TrackingStatus::Tracked || s == TrackingStatus::ExtendedTracked;
}

// Where the diagonals of a quad cross: the label centre seen in perspective.
cv::Point2d diagonalsCross(const vision::Quad& q) {
    const cv::Point2d a = q[0], b = q[2], c = q[1], d = q[3];
    const cv::Point2d r = b - a, s = d - c;
    // Solves a + t*r = c + u*s for t by crossing both sides with s. For the square (0,0), (2,0),
    // (2,2), (0,2) this is 4 / 8 = 0.5, which gives the centre (1,1). The diagonals of a proper
    // quad are not parallel, so the divisor is not zero.
    const double t = ((c - a).x * s.y - (c - a).y * s.x) / (r.x * s.y - r.y * s.x);
    return a + t * r;
}

// A camera that counts how often the app says it wants its picture.
struct AskedCamera : tracking::FrameSource {
    int wanted = 0;
    tracking::FrameRead read(cv::Mat&) override { return tracking::FrameRead::Waiting; }
    bool isFile() const override { return false; }
    double fps() const override { return 30; }
    cv::Size size() const override { return {640, 480}; }
    bool setContinuousAutoFocus(bool) override { return false; }
    void pictureWanted() override { ++wanted; }
};

struct VisionTrackingTest : ::testing::Test {
    static constexpr double kWidth = 0.08;
    std::shared_ptr<engine::VirtualClock> clock = std::make_shared<engine::VirtualClock>();
    engine::World world{clock};
    cv::Mat image = cv::imread((fs::path(app::projectSourceDir()) / "assets/labels/Lunaro_Tinto.png").string(),
                               cv::IMREAD_COLOR);
    tracking::VisionTracking* backend = nullptr;
    AskedCamera source;
    engine::Camera* camera = world.createNode("ARCamera")->addComponent<engine::Camera>();
    engine::Node* label = world.createNode("Lunaro_Tinto");
    tracking::LabelTarget* target = label->addComponent<tracking::LabelTarget>();
    Listener* listener = world.createNode("Handler")->addComponent<Listener>();
    std::unique_ptr<vision::SequenceGenerator> clip;
    std::vector<vision::LabelTruth> truth;
    int frame = 0;

    void SetUp() override {
        ASSERT_FALSE(image.empty());
        auto database = std::make_shared<vision::LabelDatabase>();
        ASSERT_TRUE(database->addLabel("Lunaro_Tinto", image, kWidth));
        auto owned = std::make_unique<tracking::VisionTracking>(database, &source);
        backend = owned.get();
        tracking::TrackingEngine::install(world, std::move(owned));
        vision::SequenceOptions options;
        options.frames = 40;
        options.seed = 9;
        options.motion = 0.4;
        options.motionBlur = false;
        options.noise = false;
        options.lighting = false;
        clip = std::make_unique<vision::SequenceGenerator>(
            std::vector<vision::SequenceLabel>{{"Lunaro_Tinto", image, kWidth, {0, 0}}}, options);
    }
    void step() {
        cv::Mat bgr;
        ASSERT_TRUE(clip->next(bgr, truth));
        backend->submitFrame(bgr, frame / 30.0);
        ++frame;
        clock->advance(1.0 / 30);
        world.frame();
    }
};

TEST_F(VisionTrackingTest, ALabelIsTrackedOnlyWhileAHandlerListens) {
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(target->status(), TrackingStatus::NoPose);  // in view, but nobody listens

    target->registerHandler(listener);
    step();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_TRUE(found(listener->heard[0]));

    target->unregisterHandler(listener);
    step();
    EXPECT_EQ(target->status(), TrackingStatus::NoPose);

    target->registerHandler(listener);
    step();
    ASSERT_GE(listener->heard.size(), 2u);
    // The second status heard is again a found one, so the drop to NoPose after unregistering was
    // not reported to the removed listener.
    EXPECT_TRUE(found(listener->heard[1]));
}

// A browser's camera is opened when a handler first listens, not before;
// the stand-in pictures it runs on until then may have another size (no
// crash, and the label is found in the real ones after them).
TEST_F(VisionTrackingTest, TheCameraIsWantedOnceWhenAHandlerFirstListens) {
    for (int i = 0; i < 3; ++i) {
        backend->submitFrame(cv::Mat::zeros(240, 320, CV_8UC3), i / 30.0);
        clock->advance(1.0 / 30);
        world.frame();
    }
    EXPECT_EQ(source.wanted, 0);

    target->registerHandler(listener);
    for (int i = 0; i < 4; ++i) step();
    EXPECT_EQ(source.wanted, 1);
    ASSERT_FALSE(listener->heard.empty());
    EXPECT_TRUE(found(listener->heard[0]));

    target->unregisterHandler(listener);
    target->registerHandler(listener);
    step();
    EXPECT_EQ(source.wanted, 1) << "asked once a run";
}

TEST_F(VisionTrackingTest, TheDrawnLabelMeetsThePictureInPortraitAndLandscape) {
    target->registerHandler(listener);
    const double height = kWidth * image.rows / image.cols;
    for (const cv::Size screen : {cv::Size(1080, 1920), cv::Size(1920, 1080)}) {
        // The second pass keeps the same world and tracker, so the screen turns in the middle of
        // tracking. The six steps let the camera be fitted to the new size before anything is
        // measured.
        world.screen().width = screen.width;
        world.screen().height = screen.height;
        for (int i = 0; i < 6; ++i) step();
        ASSERT_TRUE(found(target->status()));

        // The picture is scaled to fill the screen and centred.
        const double scale = std::max(screen.width / 640.0, screen.height / 480.0);
        // Maps a point of the 640 x 480 picture to screen pixels. In portrait the scale is
        // max(1.69, 4) = 4, so a point 100 pixels right of the picture's centre lands 400 pixels
        // right of the screen's centre; in landscape it is max(3, 2.25) = 3.
        auto toScreen = [&](cv::Point2d p) {
            return cv::Point2d((p.x - 320) * scale + screen.width / 2.0, (p.y - 240) * scale + screen.height / 2.0);
        };
        engine::PinholeCamera view = engine::PinholeCamera::fromFieldOfView(camera->fieldOfView, screen.width,
                                                                            screen.height);
        view.setPose(camera->node().position(), camera->node().rotation());
        auto drawn = [&](engine::Vec3 local) {
            auto p = view.project(label->position() + label->rotation() * local);
            EXPECT_TRUE(p.has_value());
            // A point that cannot be projected is replaced by one far off the screen, so the
            // comparison fails without reading an empty result.
            return p ? cv::Point2d(p->pixel.x, p->pixel.y) : cv::Point2d(-1e6, -1e6);
        };
        // The truth belongs to the last picture submitted, the one the current pose was made from.
        const vision::Quad& q = truth[0].corners;
        struct Point {
            const char* name;
            engine::Vec3 local;  // in the label's frame: x right, y up
            cv::Point2d picture;
        };
        // Corners run from top left through top right and bottom right to bottom left. The middle
        // of an edge in the picture is not exactly the middle of the real edge under perspective;
        // the tolerance takes up that small difference.
        const Point points[] = {
            {"centre", {0, 0, 0}, diagonalsCross(q)},
            {"right edge", {static_cast<float>(kWidth / 2), 0, 0}, (cv::Point2d(q[1]) + cv::Point2d(q[2])) / 2},
            {"top edge", {0, static_cast<float>(height / 2), 0}, (cv::Point2d(q[0]) + cv::Point2d(q[1])) / 2},
        };
        // That is 28.8 pixels in portrait and 16.2 in landscape.
        const double tolerance = 0.015 * screen.height;
        for (const Point& p : points) {
            const cv::Point2d want = toScreen(p.picture), got = drawn(p.local);
            EXPECT_NEAR(got.x, want.x, tolerance) << p.name << " on " << screen;
            EXPECT_NEAR(got.y, want.y, tolerance) << p.name << " on " << screen;
        }
    }
}

}  // namespace
#endif
