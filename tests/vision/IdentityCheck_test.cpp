#include "platform/tracking/vision/IdentityCheck.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/CutSequence.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace vision;

namespace {

// The shared database without one label: the recogniser does not know it.
std::unique_ptr<LabelDatabase> databaseWithout(const std::string& name) {
    auto db = std::make_unique<LabelDatabase>();
    for (const auto& ref : visiontest::database().labels())
        if (ref.name != name) db->addLabel(ref.name, ref.pyramid.front(), ref.widthMetres);
    db->prepare();
    return db;
}

struct CutCase {
    const char* first;
    const char* second;
    bool secondKnown;  // the second label is in the database
    bool samePath;     // false: the label also jumps to another place at the cut
    std::uint64_t seed;
};

struct CutOutcome {
    int firstMeasuredOnSecond = 0;   // frames showing the second label that report the first detected or tracked
    int firstReportedOnSecond = 0;   // ... that report the first at all (extended tracking too)
    int secondFoundAfter = -1;       // frames from the cut to the second label's first report
    bool firstFoundBefore = false;   // the first label was tracked up to the cut
    bool otherLabel = false;         // some third label was reported
};

CutOutcome play(const CutCase& c) {
    CutOptions o;
    o.sequence.frameSize = {480, 360};
    o.sequence.frames = 50;
    o.sequence.seed = c.seed;
    o.sequence.distanceMetres = 0.24;
    o.sequence.motion = 0.6;
    o.cutFrame = 25;
    o.samePath = c.samePath;
    CutSequence clip(visiontest::sequenceLabel(c.first), visiontest::sequenceLabel(c.second), o);
    std::unique_ptr<LabelDatabase> without = c.secondKnown ? nullptr : databaseWithout(c.second);
    LabelRecognizer rec(without ? *without : visiontest::database(), clip.intrinsics());
    CutOutcome out;
    cv::Mat frame;
    LabelTruth truth;
    while (clip.next(frame, truth)) {
        const FrameResult& r = rec.process(frame);
        const int sinceCut = clip.frameIndex() - 1 - o.cutFrame;
        for (const auto& l : r.labels) {
            if (l.name == c.first && sinceCut < 0) out.firstFoundBefore = sinceCut == -1 && l.status == TrackingStatus::Tracked;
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
