#include "platform/tracking/vision/CylinderModel.h"
#include "platform/tracking/vision/LabelAcquisition.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/BottleScene.h"
#include "tools/vision/testkit/LabelArt.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>

#include <map>
#include <memory>

using namespace vision;

namespace {

// The app's fifteen labels, every one on a bottle of `diameter`.
const LabelDatabase& bottleDatabase(double diameter) {
    static std::map<double, std::unique_ptr<LabelDatabase>> made;
    auto& db = made[diameter];
    if (!db) {
        db = std::make_unique<LabelDatabase>();
        const LabelDatabase& flat = visiontest::database();
        for (const auto& l : flat.labels()) db->addLabel(l.name, cv::imread(l.path), l.widthMetres, l.path, diameter);
        db->prepare();
    }
    return *db;
}

cv::Mat labelImage(const std::string& name) { return cv::imread(visiontest::labelsDir() + "/" + name + ".png"); }

double metresApart(const cv::Vec3d& a, const cv::Vec3d& b) { return cv::norm(a - b); }

}  // namespace

// The model's idea of where a label lies on the glass is the test kit's
// (which draws the views), and a pose fitted from matches with outliers is
// the one they were made with.
TEST(CylinderModel, AgreesWithTheViewsAndFitsAPoseThroughOutliers) {
    const LabelDatabase& db = bottleDatabase(0.08);
    const ReferenceLabel& ref = db.label(static_cast<std::size_t>(db.find("Morvena_Vospel")));
    const CylinderModel bottle(ref);
    BottleViewOptions v;
    v.radiusMetres = 0.04;
    v.distanceMetres = 0.3;
    v.turnRadians = 0.3;
    v.tiltRadians = -0.15;
    BottleTruth truth;
    renderBottleView(labelImage(ref.name), ref.widthMetres, v, truth);
    CylinderPose pose;
    cv::Rodrigues(truth.pose.rotation, pose.rvec);
    pose.tvec = truth.pose.translation;
    const cv::Matx33d k = CameraIntrinsics::fromFieldOfView(v.frameSize).matrix();
    const Quad corners = bottle.corners(pose, k);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(cv::norm(corners[i] - truth.corners[i]), 0.01) << "corner " << i;

    std::vector<cv::Point2f> from, to;
    cv::RNG rng(3);
    for (int i = 0; i < 120; ++i) {
        const cv::Point2f p(rng.uniform(0.f, 400.f), rng.uniform(0.f, 500.f));
        cv::Point2f q;
        if (!bottle.project(pose, k, p, q)) continue;
        const bool outlier = i % 4 == 0;
        from.push_back(p);
        to.push_back(q + (outlier ? cv::Point2f(rng.uniform(-60.f, 60.f), rng.uniform(-60.f, 60.f))
                                  : cv::Point2f(static_cast<float>(rng.gaussian(0.5)), static_cast<float>(rng.gaussian(0.5)))));
    }
    CylinderPose fitted;
    std::vector<uchar> mask;
    EXPECT_GE(bottle.fit(from, to, k, 3.0, false, fitted, mask), static_cast<int>(0.7 * from.size()));
    EXPECT_LT(metresApart(fitted.tvec, pose.tvec), 0.002);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(cv::norm(bottle.corners(fitted, k)[i] - truth.corners[i]), 1.0) << "corner " << i;
}

// Labels of both ranges round bottles of 7 and 9 cm, near and far, turned
// either way: each is found as itself on one still frame, its corners on
// the glass within 4 px, and its pose anchored at its centre on the glass,
// facing out of the bottle.
TEST(BottleRecognition, FindsLabelsRoundBottlesAndAnchorsThemOnTheGlass) {
    struct Case {
        const char* label;
        double radius, distance, turnDegrees;
    };
    const std::vector<Case> cases{
        {"Morvena_Vospel", 0.035, 0.22, 0}, {"Morvena_Vospel", 0.045, 0.42, -20}, {"Morvena_F_frizzante", 0.045, 0.30, 20},
        {"Lunaro_Tinto", 0.035, 0.40, 15},  {"Lunaro_F_Rosado", 0.045, 0.25, -15}, {"Morvena_Kolmit", 0.035, 0.30, -20},
    };
    for (const auto& c : cases) {
        const LabelDatabase& db = bottleDatabase(2 * c.radius);
        const ReferenceLabel& ref = db.label(static_cast<std::size_t>(db.find(c.label)));
        BottleViewOptions v;
        v.radiusMetres = c.radius;
        v.distanceMetres = c.distance;
        v.turnRadians = c.turnDegrees * CV_PI / 180.0;
        v.tiltRadians = 0.1;
        v.seed = static_cast<std::uint64_t>(c.turnDegrees + 100);
        BottleTruth truth;
        const cv::Mat frame = renderBottleView(labelImage(c.label), ref.widthMetres, v, truth);
        LabelRecognizer rec(db, CameraIntrinsics::fromFieldOfView(v.frameSize));
        const FrameResult& r = rec.process(frame);
        const std::string what = std::string(c.label) + " r " + std::to_string(c.radius) + " at " + std::to_string(c.distance) + " m, turned " +
                                 std::to_string(c.turnDegrees);
        ASSERT_EQ(r.labels.size(), 1u) << what;
        const LabelObservation& o = r.labels[0];
        EXPECT_EQ(o.name, c.label) << what;
        for (std::size_t i = 0; i < 4; ++i) EXPECT_LT(cv::norm(o.corners[i] - truth.corners[i]), 4.0) << what << " corner " << i;
        EXPECT_LT(metresApart(o.pose.translation, truth.pose.translation), 0.01 * c.distance) << what;
        const cv::Vec3d out(o.pose.rotation(0, 2), o.pose.rotation(1, 2), o.pose.rotation(2, 2));
        const cv::Vec3d trueOut(truth.pose.rotation(0, 2), truth.pose.rotation(1, 2), truth.pose.rotation(2, 2));
        EXPECT_GT(out.dot(trueOut), std::cos(3.0 * CV_PI / 180.0)) << what << ": the label's normal is off";
    }
}

// Labels that are not in the database, round the same bottles, are never
// taken for one of its labels.
TEST(BottleRecognition, TakesNoLabelForAnother) {
    const LabelDatabase& db = bottleDatabase(0.08);
    for (const char* stranger : {"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal"}) {
        BottleViewOptions v;
        v.radiusMetres = 0.04;
        v.distanceMetres = 0.26;
        BottleTruth truth;
        const cv::Mat frame = renderBottleView(drawLabel(stranger), 0.08, v, truth);
        LabelRecognizer rec(db, CameraIntrinsics::fromFieldOfView(v.frameSize));
        EXPECT_TRUE(rec.process(frame).labels.empty()) << stranger;
    }
}

// A hand-held walk round a bottle (turned to 30 degrees either way, from 20
// to 45 cm): found on the first frame, then tracked on the same model, the
// corners within 5 px on every frame where most of the label faces the
// camera.
TEST(BottleRecognition, TracksALabelRoundTheBottle) {
    const LabelDatabase& db = bottleDatabase(0.075);
    const std::string name = "Lunaro_Blanco";
    BottleSequenceOptions s;
    s.view.radiusMetres = 0.0375;
    s.view.seed = 4;
    s.frames = 60;
    const cv::Mat image = labelImage(name);
    LabelRecognizer rec(db, CameraIntrinsics::fromFieldOfView(s.view.frameSize));
    int tracked = 0;
    for (int i = 0; i < s.frames; ++i) {
        BottleTruth truth;
        const cv::Mat frame = renderBottleView(image, 0.08, bottleSequenceView(s, i), truth);
        const FrameResult& r = rec.process(frame);
        ASSERT_EQ(r.labels.size(), 1u) << "frame " << i;
        EXPECT_EQ(r.labels[0].status, i == 0 ? TrackingStatus::Detected : TrackingStatus::Tracked) << "frame " << i;
        if (!r.ranDetection) ++tracked;
        if (truth.facing >= 0.6) {
            EXPECT_LT(alignmentError(r.labels[0].corners, truth.corners), 5.0) << "frame " << i;
        }
    }
    EXPECT_GT(tracked, s.frames * 9 / 10);  // followed frame to frame, not found again each frame
}

// The label check draws a label on a bottle round its bottle: it is acquired
// where it was drawn, as a flat label is on a flat frame.
TEST(BottleRecognition, LabelCheckAcquiresALabelRoundItsBottle) {
    const LabelDatabase& db = bottleDatabase(0.075);
    const std::size_t index = static_cast<std::size_t>(db.find("Morvena_Wertul"));
    const Acquisition a = measureAcquisition(db, index);
    EXPECT_GT(a.smallestWidth, 0);
    EXPECT_LT(a.smallestWidth, 160);
    EXPECT_TRUE(a.seenAs.empty()) << a.seenAs;
}
