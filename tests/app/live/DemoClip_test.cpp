// The bundled demo clip against what scripts/demo-live.script expects of it:
// the recogniser, with the shipped labels on their bottles, finds
// Morvena_Vospel while it is in view, loses it while the camera is away
// (34-37 s) and after the cut at 48 s, and finds Lunaro_Tinto once it is in
// view (from 50 s); neither label is ever taken for another.
#include <gtest/gtest.h>

#include <opencv2/videoio.hpp>

#include <filesystem>
#include <map>
#include <string>

#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tests/vision/VisionTestSupport.h"

namespace {

struct Seen {
    int vospel = 0, tinto = 0, other = 0, frames = 0;
};

}  // namespace

TEST(DemoClip, LabelsAreFoundWhereTheDemoScriptExpectsThem) {
    const std::string clip = QUELVARO_BINARY_DIR "/demo/demo_clip.mp4";
    if (!std::filesystem::exists(clip)) GTEST_SKIP() << "no demo clip in this build (sanitizer builds make none)";
    const vision::LabelDatabase db = vision::LabelDatabase::loadFolder(visiontest::shippedLabelsDir());
    ASSERT_GT(db.label(static_cast<std::size_t>(db.find("Morvena_Vospel"))).diameterMetres, 0) << "the shipped labels are on bottles";
    cv::VideoCapture video(clip);
    ASSERT_TRUE(video.isOpened()) << clip;
    ASSERT_EQ(video.get(cv::CAP_PROP_FRAME_WIDTH), 640);
    ASSERT_EQ(video.get(cv::CAP_PROP_FRAME_HEIGHT), 480);

    vision::LabelRecognizer recognizer(db, vision::CameraIntrinsics::fromFieldOfView({640, 480}));
    // Spans of the clip (seconds) and what each must show; the edges where a
    // label enters or leaves (and is followed on for a moment) are left out.
    struct Span {
        const char* what;
        double from, to;
    };
    const Span spans[] = {
        {"Vospel away", 0.0, 1.6},   {"Vospel", 2.6, 33.8}, {"Vospel away", 35.6, 36.5},
        {"Vospel", 37.5, 47.9},      {"Tinto away", 49.2, 49.6}, {"Tinto", 50.5, 78.0},
    };
    std::map<const Span*, Seen> seen;
    cv::Mat frame;
    for (int index = 0; video.read(frame); ++index) {
        const double t = index / 30.0;
        const vision::FrameResult& result = recognizer.process(frame, t);
        for (const Span& span : spans) {
            if (t < span.from || t >= span.to) continue;
            Seen& s = seen[&span];
            ++s.frames;
            for (const auto& label : result.labels) {
                if (!vision::isFound(label.status)) continue;
                if (label.name == "Morvena_Vospel") ++s.vospel;
                else if (label.name == "Lunaro_Tinto") ++s.tinto;
                else ++s.other;
            }
        }
        // No Morvena label is reported once the Lunaro bottle is there (after
        // the cut Vospel is followed on, out of sight, for about a second).
        if (t >= 49.4) {
            for (const auto& label : result.labels)
                EXPECT_FALSE(vision::isFound(label.status) && label.name.rfind("Morvena", 0) == 0) << label.name << " at " << t << " s";
        }
    }
    for (const Span& span : spans) {
        SCOPED_TRACE(std::string(span.what) + " " + std::to_string(span.from) + "-" + std::to_string(span.to) + " s");
        const Seen& s = seen[&span];
        ASSERT_GT(s.frames, 0);
        EXPECT_EQ(s.other, 0);
        const std::string what = span.what;
        if (what == "Vospel") {
            EXPECT_GE(s.vospel, s.frames * 97 / 100);
            EXPECT_EQ(s.tinto, 0);
        } else if (what == "Tinto") {
            EXPECT_GE(s.tinto, s.frames * 97 / 100);
            EXPECT_EQ(s.vospel, 0);
        } else {
            EXPECT_EQ(s.vospel + s.tinto, 0);
        }
    }
}
