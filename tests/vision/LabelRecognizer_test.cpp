/*
 * Plays generated clips and still frames through LabelRecognizer and compares what it reports with
 * the ground truth the generator gives beside each frame. The shipped labels come by reference
 * from visiontest::database(), while the tests make their own recognisers, because tracks,
 * statuses and the rhythm of searches carry over from one process call to the next. That makes the
 * order and number of calls part of what is tested: several tests count frames to know when a
 * search runs or a track runs out. Position is judged by the corners in pixels, and in one test by
 * the pose as well.
 */
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/LabelArt.h"
#include "tools/vision/testkit/SequenceGenerator.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <map>

using namespace vision;

namespace {

const cv::Size kSize{480, 360};

// The base clip that tests alter field by field. The frame size, distance and motion here decide
// how large and how steady a label looks, so changing them moves the pixel and frame limits of
// many tests at once.
SequenceOptions calmClip(int frames, std::uint64_t seed) {
    SequenceOptions o;
    o.frameSize = kSize;
    o.frames = frames;
    o.seed = seed;
    o.distanceMetres = 0.22;
    o.motion = 0.6;
    return o;
}

// Returns a pointer into r.labels, or null when the name was not reported. The pointer is good
// only while that result is unchanged, so callers use it before the next process call.
const LabelObservation* find(const FrameResult& r, const std::string& name) {
    for (const auto& l : r.labels)
        if (l.name == name) return &l;
    return nullptr;
}

}  // namespace

// Every label of the database is found on the first frame of a short clip,
// then tracked, and no other label is ever reported.
TEST(LabelRecognizer, FindsEveryShippedLabelAndConfusesNone) {
    const LabelDatabase& db = visiontest::database();
    ASSERT_EQ(db.size(), standardLabelNames().size());
    for (std::size_t k = 0; k < db.size(); ++k) {
        const std::string name = db.label(k).name;
        // The seed differs from label to label (10, 11, 12 and so on), so a pass does not hang on
        // one camera path that happens to be easy.
        SequenceGenerator gen({visiontest::sequenceLabel(name)}, calmClip(2, 10 + k));
        // A new recogniser for each label: it searches on its first frame and has no track left
        // from the label before, which the expected Detected on frame 0 depends on.
        LabelRecognizer rec(db, gen.intrinsics());
        cv::Mat frame;
        std::vector<LabelTruth> truth;
        std::vector<TrackingStatus> statuses;
        while (gen.next(frame, truth)) {
            const FrameResult& r = rec.process(frame);
            for (const auto& l : r.labels) EXPECT_EQ(l.name, name) << "confused on frame " << r.frameIndex;
            const LabelObservation* o = find(r, name);
            // A miss is stored as NoPose rather than skipped, so the list keeps one entry per
            // frame and the comparison below shows on which frame the label was missing.
            statuses.push_back(o ? o->status : TrackingStatus::NoPose);
            if (o) {
                EXPECT_LT(alignmentError(o->corners, truth[0].corners), 5.0) << name << " frame " << r.frameIndex;
            }
        }
        EXPECT_EQ(statuses, (std::vector<TrackingStatus>{TrackingStatus::Detected, TrackingStatus::Tracked}))
            << name;
    }
}

// A label seen from afar, about 75 pixels wide (under a fifth of its
// reference image), is found on the first frame and placed within 5 px.
TEST(LabelRecognizer, FindsALabelFromAfar) {
    const LabelDatabase& db = visiontest::database();
    for (const char* name : {"Morvena_Durnake", "Lunaro_Blanco", "Morvena_F_frizzante", "Morvena_Sivelt"}) {
        SequenceOptions o = calmClip(1, 40);
        // Twice calmClip's 0.22 m, so the label looks about half as wide as in the other clips.
        o.distanceMetres = 0.44;
        SequenceGenerator gen({visiontest::sequenceLabel(name)}, o);
        cv::Mat frame;
        std::vector<LabelTruth> truth;
        ASSERT_TRUE(gen.next(frame, truth));
        // The distance between the first two true corners stands for the width. Checking it guards
        // the test itself: if the generator drew the label larger, the test would no longer be
        // about a far label.
        const double width = cv::norm(truth[0].corners[1] - truth[0].corners[0]);
        EXPECT_LT(width, 85.0) << name;
        LabelRecognizer rec(db, gen.intrinsics());
        const FrameResult& r = rec.process(frame);
        ASSERT_EQ(r.labels.size(), 1u) << name << " at " << width << " px";
        EXPECT_EQ(r.labels[0].name, name);
        EXPECT_LT(alignmentError(r.labels[0].corners, truth[0].corners), 5.0) << name;
    }
}

// While nothing is found the detector runs every second frame; a label that
// shows on a skipped frame is found on the next one.
TEST(LabelRecognizer, SearchesEverySecondFrame) {
    const LabelDatabase& db = visiontest::database();
    LabelRecognizer rec(db, CameraIntrinsics::fromFieldOfView(kSize));
    std::vector<bool> ran;
    // Seven frames, an odd number, so the last one is searched and the next call falls on a
    // skipped frame. The checks below need that: with six or eight frames here the label would be
    // found at once.
    for (int i = 0; i < 7; ++i) ran.push_back(rec.process(makeDistractorFrame(kSize, static_cast<std::uint64_t>(70 + i))).ranDetection);
    EXPECT_EQ(ran, (std::vector<bool>{true, false, true, false, true, false, true}));
    SequenceGenerator gen({visiontest::sequenceLabel("Lunaro_Tinto")}, calmClip(2, 6));
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    ASSERT_TRUE(gen.next(frame, truth));
    // The eighth call, a skipped one. Its result is a reference, so it is checked before process
    // is called again.
    const FrameResult& skipped = rec.process(frame);
    EXPECT_FALSE(skipped.ranDetection);
    EXPECT_TRUE(skipped.labels.empty());
    ASSERT_TRUE(gen.next(frame, truth));
    const FrameResult& found = rec.process(frame);
    EXPECT_TRUE(found.ranDetection);
    ASSERT_EQ(found.labels.size(), 1u);
    EXPECT_EQ(found.labels[0].status, TrackingStatus::Detected);
}

// Two labels of different ranges in view at once are both found.
TEST(LabelRecognizer, TracksSeveralLabelsAtOnce) {
    const LabelDatabase& db = visiontest::database();
    SequenceOptions o = calmClip(6, 77);
    o.distanceMetres = 0.32;
    // The offsets are 0.10 m apart. With widths of 0.08 and 0.09 m, half of each is 0.04 + 0.045 =
    // 0.085 m, so the labels do not overlap. truth follows the order of this list: truth[0] is
    // Morvena_Kolmit, truth[1] Lunaro_F_Rosado.
    SequenceGenerator gen({visiontest::sequenceLabel("Morvena_Kolmit", {-0.05, 0}), visiontest::sequenceLabel("Lunaro_F_Rosado", {0.05, 0})}, o);
    LabelRecognizer rec(db, gen.intrinsics());
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    while (gen.next(frame, truth)) {
        const FrameResult& r = rec.process(frame);
        EXPECT_EQ(r.labels.size(), 2u) << "frame " << r.frameIndex;
        const auto* a = find(r, "Morvena_Kolmit");
        const auto* b = find(r, "Lunaro_F_Rosado");
        ASSERT_TRUE(a && b) << "frame " << r.frameIndex;
        EXPECT_LT(alignmentError(a->corners, truth[0].corners), 5.0);
        EXPECT_LT(alignmentError(b->corners, truth[1].corners), 5.0);
    }
}

// detected -> tracked -> extended-tracked -> no-pose as the label leaves the
// view, detected again when it comes back; each change reported once.
TEST(LabelRecognizer, StatusChangesAsTheLabelLeavesAndReturns) {
    const LabelDatabase& db = visiontest::database();
    SequenceOptions o = calmClip(48, 5);
    // The absence lies inside the 48 frames, leaving time before it to reach Tracked and after it
    // to be found and tracked again.
    o.outOfView = {{10, 34}};
    o.motionBlur = false;
    SequenceGenerator gen({visiontest::sequenceLabel("Morvena_Pendrel")}, o);
    RecognizerOptions ro;
    // About six frames at 30 fps, much shorter than the absence, so the extrapolated pose runs out
    // and NoPose is reached before the label returns.
    ro.extendedSeconds = 0.2;
    LabelRecognizer rec(db, gen.intrinsics(), ro);
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    std::vector<std::pair<TrackingStatus, TrackingStatus>> changes;
    std::map<TrackingStatus, int> firstFrame;
    int lastOutOfView = -1;
    while (gen.next(frame, truth)) {
        const FrameResult& r = rec.process(frame);
        for (const auto& c : r.changes) {
            EXPECT_EQ(c.label, "Morvena_Pendrel");
            changes.emplace_back(c.previous, c.current);
            // emplace keeps the entry that is already there, so the second Detected, after the
            // return, does not replace frame 0.
            firstFrame.emplace(c.current, static_cast<int>(r.frameIndex));
        }
        // Shows that the clip really took the label out of view; without it a generator that
        // ignored outOfView would be harder to tell from a recogniser fault.
        if (truth[0].inFrame == 0) lastOutOfView = static_cast<int>(r.frameIndex);
    }
    using S = TrackingStatus;
    const std::vector<std::pair<S, S>> expected{{S::NoPose, S::Detected},          {S::Detected, S::Tracked},
                                                {S::Tracked, S::ExtendedTracked},  {S::ExtendedTracked, S::NoPose},
                                                {S::NoPose, S::Detected},          {S::Detected, S::Tracked}};
    ASSERT_GE(changes.size(), expected.size());
    // Between leaving and coming back the track may pass through limited; the
    // main road must be there in order.
    std::size_t next = 0;
    // Walks the changes once and moves on only when the next expected pair turns up whole. With
    // Detected, Tracked, Limited, Tracked, ExtendedTracked reported in turn, next goes 1, 2, 2, 2,
    // 3: the detour is passed over but the order is kept.
    for (const auto& c : changes)
        if (next < expected.size() && c == expected[next]) ++next;
    EXPECT_EQ(next, expected.size());
    EXPECT_EQ(firstFrame[S::Detected], 0);
    EXPECT_EQ(firstFrame[S::Tracked], 1);
    EXPECT_GT(lastOutOfView, 0);
    EXPECT_EQ(rec.status(db.find("Morvena_Pendrel")), S::Tracked);
}

// A hand covering the whole label: the pose is extrapolated (extended
// tracking), then lost after extendedSeconds.
TEST(LabelRecognizer, CoveredLabelIsExtendedThenLost) {
    const LabelDatabase& db = visiontest::database();
    SequenceGenerator gen({visiontest::sequenceLabel("Lunaro_Blanco")}, calmClip(3, 21));
    RecognizerOptions ro;
    ro.extendedSeconds = 0.1;  // three frames at 30 fps
    LabelRecognizer rec(db, gen.intrinsics(), ro);
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    cv::Mat last;
    while (gen.next(frame, truth)) {
        rec.process(frame);
        // Assigning a cv::Mat shares its pixels, so the clone keeps this picture whatever the
        // generator later writes into frame.
        last = frame.clone();
    }
    ASSERT_EQ(rec.status(db.find("Lunaro_Blanco")), TrackingStatus::Tracked);
    cv::Mat covered = last.clone();
    cv::fillConvexPoly(covered, std::vector<cv::Point>{cv::Point(truth[0].corners[0]), cv::Point(truth[0].corners[1]), cv::Point(truth[0].corners[2]),
                                                       cv::Point(truth[0].corners[3])},
                       cv::Scalar(120, 150, 205));
    // The upright box round the corners is larger than a tilted label, so the strip beside its
    // edges is hidden too and gives nothing to track.
    cv::rectangle(covered, cv::boundingRect(std::vector<cv::Point2f>(truth[0].corners.begin(), truth[0].corners.end())), cv::Scalar(120, 150, 205), cv::FILLED);
    // The first of four covered frames. With 0.1 s at 30 fps the pose is held for three of them
    // (this call and the next two) and is gone on the fourth, so adding or removing a process call
    // shifts the result checked at the end.
    const FrameResult& r = rec.process(covered);
    ASSERT_EQ(r.labels.size(), 1u);
    EXPECT_EQ(r.labels[0].status, TrackingStatus::ExtendedTracked);
    EXPECT_LT(alignmentError(r.labels[0].corners, truth[0].corners), 10.0);
    ASSERT_EQ(r.changes.size(), 1u);
    EXPECT_EQ(r.changes[0].previous, TrackingStatus::Tracked);
    EXPECT_EQ(r.changes[0].current, TrackingStatus::ExtendedTracked);
    EXPECT_TRUE(rec.process(covered).changes.empty());  // still extended: no new change
    rec.process(covered);
    const FrameResult& lost = rec.process(covered);
    EXPECT_TRUE(lost.labels.empty());
    ASSERT_EQ(lost.changes.size(), 1u);
    EXPECT_EQ(lost.changes[0].current, TrackingStatus::NoPose);
}

// Corners and pose follow the ground truth on a hand-held clip with blur,
// lighting change and noise.
TEST(LabelRecognizer, CornersAndPoseMatchGroundTruth) {
    const LabelDatabase& db = visiontest::database();
    SequenceOptions o = calmClip(30, 3);
    // Stronger movement than calmClip's 0.6, with motion blur left as the options have it.
    o.motion = 1.0;
    SequenceGenerator gen({visiontest::sequenceLabel("Morvena_F_frizzante")}, o);
    LabelRecognizer rec(db, gen.intrinsics());
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    double sumError = 0;
    int frames = 0, within5 = 0;
    while (gen.next(frame, truth)) {
        const FrameResult& r = rec.process(frame);
        const LabelObservation* l = find(r, "Morvena_F_frizzante");
        // An ASSERT, not an EXPECT, because l is dereferenced below.
        ASSERT_NE(l, nullptr) << "frame " << r.frameIndex;
        const double e = alignmentError(l->corners, truth[0].corners);
        sumError += e;
        within5 += e <= 5.0;
        ++frames;
        const cv::Vec3d dt = l->pose.translation - truth[0].pose.translation;
        // The allowed error grows with the distance: at 0.22 m it is 0.05 * 0.22 = 0.011 m.
        EXPECT_LT(cv::norm(dt), 0.05 * cv::norm(truth[0].pose.translation)) << "frame " << r.frameIndex;
        cv::Vec3d rvec;
        // The transposed found rotation times the true one is the turn left between them, the
        // identity when they agree. Rodrigues makes it a vector whose length is the angle in
        // radians, hence the change to degrees.
        cv::Rodrigues(l->pose.rotation.t() * truth[0].pose.rotation, rvec);
        EXPECT_LT(cv::norm(rvec) * 180.0 / CV_PI, 4.0) << "frame " << r.frameIndex;
    }
    EXPECT_LT(sumError / frames, 2.5);
    // One frame of the clip may be off by more than 5 px; the mean above keeps the rest close.
    EXPECT_GE(within5, frames - 1);
}

// Table-top clutter and labels that are not in the database report nothing.
TEST(LabelRecognizer, NoFalseDetectionOnDistractorFrames) {
    const LabelDatabase& db = visiontest::database();
    LabelRecognizer rec(db, CameraIntrinsics::fromFieldOfView(kSize));
    const std::vector<std::string> strangers{"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal", "Lunaro_F_Negro"};
    for (int i = 0; i < 8; ++i) {
        std::vector<cv::Mat> unknown;
        // Strangers go on even frames because those are the ones searched while nothing is found.
        // i = 0, 2, 4, 6 takes strangers 0, 1, 2, 3; on odd frames they would never meet the
        // detector.
        if (i % 2 == 0) unknown.push_back(drawLabel(strangers[static_cast<std::size_t>(i / 2)], {400, 500}, 99u));
        const FrameResult& r = rec.process(makeDistractorFrame(kSize, static_cast<std::uint64_t>(300 + i), unknown));
        // The message is built only when the check fails, that is when labels is not empty, so
        // front() is valid there.
        EXPECT_TRUE(r.labels.empty()) << "frame " << i << ": " << r.labels.front().name;
        EXPECT_TRUE(r.changes.empty());
    }
}

// Odd input is survived: empty database, empty or odd frames, changing sizes.
TEST(LabelRecognizer, OddInputDoesNotCrash) {
    LabelDatabase empty;
    LabelRecognizer none(empty, CameraIntrinsics{});
    EXPECT_TRUE(none.process(cv::Mat(240, 320, CV_8UC3, cv::Scalar(9, 9, 9))).labels.empty());

    const LabelDatabase& db = visiontest::database();
    LabelRecognizer rec(db, CameraIntrinsics{});
    // One recogniser takes all four frames, so size, depth and channel count change between calls
    // as well as being odd in themselves.
    EXPECT_TRUE(rec.process(cv::Mat()).labels.empty());
    EXPECT_TRUE(rec.process(cv::Mat(10, 10, CV_8UC1, cv::Scalar(0))).labels.empty());
    EXPECT_TRUE(rec.process(cv::Mat(240, 320, CV_32FC3, cv::Scalar(0.5, 0.5, 0.5))).labels.empty());
    EXPECT_TRUE(rec.process(cv::Mat(480, 640, CV_8UC4, cv::Scalar(1, 2, 3, 4))).labels.empty());
    // A grey frame with a label in it after all that.
    SequenceGenerator gen({visiontest::sequenceLabel("Morvena_Wertul")}, calmClip(1, 4));
    cv::Mat frame, grey;
    std::vector<LabelTruth> truth;
    ASSERT_TRUE(gen.next(frame, truth));
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    // A new recogniser, since this one needs the clip's own intrinsics and must search on its
    // first frame.
    LabelRecognizer rec2(db, gen.intrinsics());
    const FrameResult& r = rec2.process(grey);
    ASSERT_EQ(r.labels.size(), 1u);
    EXPECT_EQ(r.labels[0].name, "Morvena_Wertul");
}

// The two isFound checks mark the border: an extrapolated pose still counts as found, a limited
// one does not.
TEST(LabelRecognizer, StatusNames) {
    EXPECT_EQ(toString(TrackingStatus::NoPose), "no-pose");
    EXPECT_EQ(toString(TrackingStatus::Limited), "limited");
    EXPECT_EQ(toString(TrackingStatus::Detected), "detected");
    EXPECT_EQ(toString(TrackingStatus::Tracked), "tracked");
    EXPECT_EQ(toString(TrackingStatus::ExtendedTracked), "extended-tracked");
    EXPECT_TRUE(isFound(TrackingStatus::ExtendedTracked));
    EXPECT_FALSE(isFound(TrackingStatus::Limited));
}

// reset() forgets the tracks: the next frame reports the label lost, then
// found anew.
TEST(LabelRecognizer, ResetReportsLostThenDetectedAgain) {
    const LabelDatabase& db = visiontest::database();
    SequenceGenerator gen({visiontest::sequenceLabel("Morvena_Nombrix")}, calmClip(2, 8));
    LabelRecognizer rec(db, gen.intrinsics());
    cv::Mat frame;
    std::vector<LabelTruth> truth;
    while (gen.next(frame, truth)) rec.process(frame);
    ASSERT_EQ(rec.status(db.find("Morvena_Nombrix")), TrackingStatus::Tracked);
    rec.reset();
    // frame still holds the last picture of the clip, so the label is in view. reset() itself
    // returns no changes; they come with this call, the loss first and then the new detection,
    // which also shows that the search runs at once after a reset.
    const FrameResult& r = rec.process(frame);
    ASSERT_EQ(r.changes.size(), 2u);
    EXPECT_EQ(r.changes[0].previous, TrackingStatus::Tracked);
    EXPECT_EQ(r.changes[0].current, TrackingStatus::NoPose);
    EXPECT_EQ(r.changes[1].previous, TrackingStatus::NoPose);
    EXPECT_EQ(r.changes[1].current, TrackingStatus::Detected);
}
