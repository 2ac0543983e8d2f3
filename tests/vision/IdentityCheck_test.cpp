#include "platform/tracking/vision/IdentityCheck.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/CutSequence.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <vector>

using namespace vision;

namespace {

// The shared database without one label: the recogniser does not know it.
std::unique_ptr<LabelDatabase> databaseWithout(const std::string& name) {
    auto db = std::make_unique<LabelDatabase>();
    const LabelDatabase& all = visiontest::database();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all.label(i).name != name) db->addLabel(all.label(i).name, all.reference(i), all.label(i).widthMetres);
    db->prepare();
    return db;
}

struct CutCase {
    const char* first;
    const char* second;
    bool secondKnown;  // the second label is in the database
    bool samePath;     // false: the label also jumps to another place at the cut
    std::uint64_t seed;
    int cutFrame = 25;
};

struct CutOutcome {
    int firstMeasuredOnSecond = 0;   // frames showing the second label that report the first detected or tracked
    int firstReportedOnSecond = 0;   // ... that report the first at all (extended tracking too)
    int secondFoundAfter = -1;       // frames from the cut to the second label's first report
    bool firstFoundBefore = false;   // the first label was tracked up to the cut
    bool otherLabel = false;         // some third label was reported
};

CutOutcome play(const CutCase& c, const RecognizerOptions& options = {}) {
    CutOptions o;
    o.sequence.frameSize = {480, 360};
    o.sequence.frames = 50;
    o.sequence.seed = c.seed;
    o.sequence.distanceMetres = 0.24;
    o.sequence.motion = 0.6;
    o.cutFrame = c.cutFrame;
    o.samePath = c.samePath;
    CutSequence clip(visiontest::sequenceLabel(c.first), visiontest::sequenceLabel(c.second), o);
    std::unique_ptr<LabelDatabase> without = c.secondKnown ? nullptr : databaseWithout(c.second);
    LabelRecognizer rec(without ? *without : visiontest::database(), clip.intrinsics(), options);
    CutOutcome out;
    cv::Mat frame;
    LabelTruth truth;
    while (clip.next(frame, truth)) {
        const FrameResult& r = rec.process(frame);
        const int sinceCut = clip.frameIndex() - 1 - o.cutFrame;
        for (const auto& l : r.labels) {
            if (l.name == c.first && sinceCut == -1) out.firstFoundBefore = isFound(l.status);
            if (l.name == c.first && sinceCut >= 0) {
                ++out.firstReportedOnSecond;
                if (l.status == TrackingStatus::Detected || l.status == TrackingStatus::Tracked) ++out.firstMeasuredOnSecond;
            }
            if (l.name == c.second && sinceCut >= 0 && out.secondFoundAfter < 0) out.secondFoundAfter = sinceCut;
            if (l.name != c.first && l.name != c.second) out.otherLabel = true;
        }
    }
    return out;
}

}  // namespace

// The verdict on a run of scores: a sudden fall is another label; a slow
// one (a hand moving over the label), a first score, frames without enough
// texture to judge and fast motion are not, and the last two start the run
// afresh.
TEST(IdentityCheck, OnlyASuddenFallIsAnotherLabel) {
    struct Frame {
        double score, evidence = 1.0, motion = 0.0;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
        int swappedAt;  // index of the frame judged another label, -1: none
    };
    const Case cases[] = {
        {"cut to another label", {{0.95}, {0.96}, {0.94}, {0.50}}, 3},
        {"cut to a label of another range", {{0.93}, {0.30}}, 1},
        {"a hand moving in", {{0.95}, {0.89}, {0.83}, {0.77}, {0.71}, {0.65}, {0.59}, {0.53}, {0.47}, {0.41}}, -1},
        {"low from the first frame", {{0.45}, {0.44}, {0.46}}, -1},
        {"a fall that stays above the threshold", {{0.99}, {0.65}}, -1},
        {"covered at once, then another label", {{0.95}, {0.10, 0.2}, {0.50}}, -1},
        {"blurred by a swing, then low", {{0.95}, {0.30, 1.0, 0.3}, {0.50}}, -1},
        {"the fall measured from the best of the last three", {{0.95}, {0.80}, {0.75}, {0.72}, {0.50}}, 4},
        {"not from older ones", {{0.95}, {0.80}, {0.75}, {0.72}, {0.70}, {0.55}}, -1},
    };
    for (const Case& c : cases) {
        IdentityCheck check;
        int swappedAt = -1;
        for (std::size_t i = 0; i < c.frames.size() && swappedAt < 0; ++i) {
            const Frame& f = c.frames[i];
            if (check.canJudge(0, f.motion, 1.0) && !check.stillTheLabel(0, {f.score, f.evidence}))
                swappedAt = static_cast<int>(i);
        }
        EXPECT_EQ(swappedAt, c.swappedAt) << c.name;
    }
}

// The frame's look: the label itself scores high, another label of the same
// range low, and a flat patch over the label (a hand) leaves its cells out
// instead of counting them against it.
TEST(IdentityCheck, ComparesTheDistinctiveCellsAndLeavesOutFlatOnes) {
    const LabelDatabase& db = visiontest::database();
    const std::size_t vospel = static_cast<std::size_t>(db.find("Morvena_Vospel"));
    const std::size_t pendrel = static_cast<std::size_t>(db.find("Morvena_Pendrel"));
    ASSERT_EQ(db.thumbnail(pendrel).size(), db.thumbnail(vospel).size());
    const cv::Mat self = db.thumbnail(vospel).clone();
    const cv::Mat other = db.thumbnail(pendrel).clone();
    const double flat = IdentityCheckOptions{}.flatCell;

    const IdentityEvidence same = IdentityCheck::compare(db, vospel, self, cv::Mat(), flat);
    EXPECT_GT(same.score, 0.99);
    EXPECT_DOUBLE_EQ(same.evidence, 1.0);
    const IdentityEvidence swapped = IdentityCheck::compare(db, vospel, other, cv::Mat(), flat);
    EXPECT_LE(swapped.score, same.score - IdentityCheckOptions{}.suddenDrop);
    EXPECT_GT(swapped.evidence, 0.8);

    cv::Mat covered = self.clone();
    covered(cv::Rect(0, 0, covered.cols / 2, covered.rows)).setTo(cv::Scalar(180));
    const IdentityEvidence hand = IdentityCheck::compare(db, vospel, covered, cv::Mat(), flat);
    EXPECT_GT(hand.score, 0.85);
    EXPECT_LT(hand.evidence, 0.7);
    // The detector's check counts those cells against the label.
    EXPECT_LT(db.appearanceScore(vospel, covered), hand.score - 0.2);
}

// A hard cut from one label to another of the same layout, the camera held
// on: the first label is dropped within two frames and never carried on
// over the second, and the second, when the recogniser knows it, is found
// within a few frames; a label it does not know is never taken for another.
TEST(IdentityCheck, AHardCutBetweenLabelsOfOneLayoutDropsTheFirst) {
    const CutCase cases[] = {
        {"Morvena_Vospel", "Morvena_Pendrel", true, true, 31},
        {"Morvena_Kolmit", "Morvena_Sivelt", false, true, 32},
        {"Morvena_Quenta", "Morvena_Tirrosa", true, true, 33},
        {"Morvena_Wertul", "Morvena_Halvic", false, true, 34},
        {"Morvena_Vospel", "Lunaro_Tinto", true, true, 35},
        {"Morvena_Vospel", "Lunaro_Tinto", false, true, 36},
        {"Morvena_Vospel", "Lunaro_Tinto", true, false, 37},
        {"Morvena_Listrago", "Morvena_Nombrix", true, false, 38},
        {"Lunaro_Blanco", "Lunaro_F_Rosado", false, true, 39},
        // The frame after the first label is found: no scores of it yet.
        {"Morvena_Durnake", "Morvena_Kolmit", true, true, 40, 1},
        {"Morvena_Vospel", "Morvena_Pendrel", true, true, 41, 1},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " -> " + c.second + (c.secondKnown ? ", both known" : ", second unknown") +
                     (c.samePath ? "" : ", jump"));
        const CutOutcome out = play(c);
        EXPECT_TRUE(out.firstFoundBefore);
        EXPECT_LE(out.firstMeasuredOnSecond, 2);
        EXPECT_FALSE(out.otherLabel);
        if (c.secondKnown) {
            EXPECT_GE(out.secondFoundAfter, 0);
            EXPECT_LE(out.secondFoundAfter, 10);
            EXPECT_LE(out.firstReportedOnSecond, 2);  // not carried on by extended tracking either
        } else {
            EXPECT_EQ(out.secondFoundAfter, -1);
        }
    }
}

// A label that looks less like itself than a detection must is searched for
// again over its area: with the sudden-fall rule switched off (as after a
// cut during a swing, which leaves no scores to fall from), a known label
// in its place is still found within a few frames and the first dropped.
TEST(IdentityCheck, ADoubtfulLabelIsSearchedForAgain) {
    RecognizerOptions options;
    options.identity.suddenDrop = 2.0;
    for (const CutCase& c : {CutCase{"Morvena_Vospel", "Morvena_Pendrel", true, true, 31},
                             CutCase{"Morvena_Quenta", "Morvena_Tirrosa", true, true, 33}}) {
        SCOPED_TRACE(std::string(c.first) + " -> " + c.second);
        const CutOutcome out = play(c, options);
        EXPECT_TRUE(out.firstFoundBefore);
        EXPECT_GE(out.secondFoundAfter, 0);
        EXPECT_LE(out.secondFoundAfter, 6);
        EXPECT_LE(out.firstReportedOnSecond, out.secondFoundAfter + 1);
    }
}
