/*
 * Calls runTrackCommand in-process with string streams and checks its three results: the exit
 * code, the JSON lines on the output stream and the messages on the error stream. Input pictures
 * are made on the spot, either as flat colours or as rendered views of a label, written into a
 * temporary folder and read back by the command from there. Videos that should play are given as
 * numbered image files with a printf-style pattern in the video argument. Labels come from the
 * shared test label folder, except where a test needs a folder of its own.
 */
#include "app/TrackCommand.h"
#include "tools/vision/testkit/SequenceGenerator.h"
#include "tests/vision/VisionTestSupport.h"

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Keeps the two streams apart, so a test can show that complaints never mix with the results.
struct CommandRun {
    int code;
    std::string out, err;
};

// Leaves out the saved-database folder and the person flag, so their defaults apply. An empty
// string means the image or video wasn't given, and exactly one of the two must be.
CommandRun track(const std::string& labels, const std::string& image, const std::string& video) {
    std::ostringstream out, err;
    const int code = runTrackCommand(labels, image, video, out, err);
    return {code, out.str(), err.str()};
}

// Renders a moving view of one label as 480x360 frames. The true label positions the generator
// also reports in t are dropped, because these tests look at printed text and not at accuracy.
std::vector<cv::Mat> clip(int frames) {
    vision::SequenceOptions o;
    o.frameSize = {480, 360};
    o.frames = frames;
    o.distanceMetres = 0.22;
    o.motion = 0.5;
    vision::SequenceGenerator gen({visiontest::sequenceLabel("Morvena_Vospel")}, o);
    std::vector<cv::Mat> out;
    // The same Mat is handed to every next() call, and copying a cv::Mat shares its pixels. Each
    // frame is therefore cloned, or the stored ones could all end up showing the last picture.
    cv::Mat f;
    std::vector<vision::LabelTruth> t;
    while (gen.next(f, t)) out.push_back(f.clone());
    return out;
}

}  // namespace

TEST(TrackCommand, BadInputIsReportedWithCodeTwo) {
    visiontest::TempDir dir;
    const std::string labels = visiontest::labelsDir();
    cv::imwrite(dir / "frame.png", cv::Mat(64, 64, CV_8UC3, cv::Scalar(1, 2, 3)));
    cv::imwrite(dir / "dot.png", cv::Mat(1, 1, CV_8UC3, cv::Scalar(1, 2, 3)));
    std::filesystem::create_directories(dir.path / "dots");
    // Makes 1.png to 3.png for the pattern dots/%d.png, so the size complaint is checked for a
    // video as well as for an image.
    for (int i = 1; i <= 3; ++i) cv::imwrite(dir / ("dots/" + std::to_string(i) + ".png"), cv::Mat(1, 1, CV_8UC3, cv::Scalar(9, 9, 9)));
    // These two exist but hold plain text, which sets them apart from the missing files: the
    // command has to get as far as decoding them.
    std::ofstream(dir / "broken.png") << "not an image";
    std::ofstream(dir / "broken.avi") << "not a video";
    std::filesystem::create_directories(dir.path / "empty");
    // The message is a fragment to be found somewhere in the error text, so the wording around it
    // is free to change.
    const struct {
        std::string labels, image, video, message;
    } cases[] = {
        {labels, "", "", "exactly one"},
        {labels, dir / "frame.png", dir / "x.avi", "exactly one"},
        {dir / "nolabels", dir / "frame.png", "", "does not exist"},
        {dir / "empty", dir / "frame.png", "", "no usable label image"},
        {labels, dir / "missing.png", "", "'" + (dir / "missing.png") + "' does not exist"},
        {labels, dir / "broken.png", "", "cannot be read"},
        {labels, "", dir / "missing.avi", "does not exist"},
        {labels, "", dir / "broken.avi", "broken.avi"},
        // Too small to look into: said so, not blamed on the decoding.
        {labels, dir / "dot.png", "", "frames of 1x1 pixels are too small"},
        {labels, "", dir / "dots/%d.png", "frames of 1x1 pixels are too small"},
    };
    for (const auto& c : cases) {
        const CommandRun r = track(c.labels, c.image, c.video);
        EXPECT_EQ(r.code, 2) << c.image << c.video;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Nothing may be printed before the failure, so a tool reading the JSON lines never gets
        // part of a result.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(TrackCommand, ImagePrintsOneJsonLinePerLabel) {
    visiontest::TempDir dir;
    const auto frames = clip(1);
    cv::imwrite(dir / "frame.png", frames[0]);
    const CommandRun r = track(visiontest::labelsDir(), dir / "frame.png", "");
    EXPECT_EQ(r.code, 0) << r.err;
    // rfind with position 0 matches only at the very start, which makes this a "starts with" test.
    // The corner numbers are left out, as they depend on the detection; the checks below cover the
    // line count and the closing brackets.
    EXPECT_EQ(r.out.rfind("{\"frame\":0,\"label\":\"Morvena_Vospel\",\"status\":\"detected\",\"corners\":[[", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(r.out.substr(r.out.size() - 4), "]]}\n");
}

TEST(TrackCommand, VideoFrameFolderIsTrackedFrameByFrame) {
    visiontest::TempDir dir;
    const auto frames = clip(4);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        char name[32];
        // Zero-padded to three digits, f000.png to f003.png, to match the f%03d.png passed below.
        std::snprintf(name, sizeof name, "f%03zu.png", i);
        cv::imwrite(dir / name, frames[i]);
    }
    const CommandRun r = track(visiontest::labelsDir(), "", dir / "f%03d.png");
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // One line for each frame. This must hold before got is indexed.
    ASSERT_EQ(got.size(), 4u) << r.out;
    // The first frame has nothing before it to follow, so the label is "detected"; frames 1 to 3
    // carry on from it and must say "tracked".
    EXPECT_NE(got[0].find("\"frame\":0,\"label\":\"Morvena_Vospel\",\"status\":\"detected\""), std::string::npos);
    for (std::size_t i = 1; i < got.size(); ++i)
        EXPECT_NE(got[i].find("\"frame\":" + std::to_string(i) + ",\"label\":\"Morvena_Vospel\",\"status\":\"tracked\""), std::string::npos)
            << got[i];
}

// A gap in the numbers ends the video there, and says so.
TEST(TrackCommand, AGapInNumberedFramesIsAWarning) {
    visiontest::TempDir dir;
    const auto frames = clip(4);
    // Writes f000, f001 and f003, so the warning has to name 2 as the missing frame and 3 as the
    // first one left unplayed. The run still ends with code 0.
    for (std::size_t i : {0u, 1u, 3u}) cv::imwrite(dir / ("f00" + std::to_string(i) + ".png"), frames[i]);
    const CommandRun r = track(visiontest::labelsDir(), "", dir / "f%03d.png");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("frame 2 is missing: the frames after it (from 3) are not played"), std::string::npos) << r.err;
}

// A label named by a file name that is not UTF-8 is printed as valid UTF-8.
TEST(TrackCommand, ALabelFileNameThatIsNotUtf8IsPrintedAsValidUtf8) {
    visiontest::TempDir labels;
    // The bytes ff and fe can't occur in UTF-8. The copy is the folder's only label, so a
    // detection has to print this name. The V after \xfe isn't a hex digit, so the escape ends
    // where it should.
    std::filesystem::copy_file(std::filesystem::path(visiontest::labelsDir()) / "Morvena_Vospel.png",
                               labels / "Morvena_\xff\xfeVospel.png");
    visiontest::TempDir dir;
    cv::imwrite(dir / "f000.png", clip(1)[0]);
    const CommandRun r = track(labels.path.string(), dir / "f000.png", "");
    ASSERT_EQ(r.code, 0) << r.err;
    // ef bf bd is U+FFFD, the replacement character. It appears once for each bad byte, so two
    // bytes give two of them, and the rest of the name is untouched.
    EXPECT_NE(r.out.find("\"label\":\"Morvena_\xef\xbf\xbd\xef\xbf\xbdVospel\""), std::string::npos) << r.out;
}

// With a saved database folder the first run writes the analysed labels
// there and the second, reading them, prints exactly the same.
TEST(TrackCommand, SavedDatabaseGivesTheSameOutput) {
    visiontest::TempDir dir;
    cv::imwrite(dir / "frame.png", clip(1)[0]);
    // Each call is a complete run with the same saved folder. That folder doesn't exist before the
    // first call, so the command has to create it, and neither run may print a warning.
    auto run = [&] {
        std::ostringstream out, err;
        EXPECT_EQ(runTrackCommand(visiontest::labelsDir(), dir / "frame.png", "", out, err, dir / "saved"), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        return out.str();
    };
    const std::string first = run();
    // Asserted first because is_empty throws when the folder is missing.
    ASSERT_TRUE(std::filesystem::is_directory(dir / "saved"));
    EXPECT_FALSE(std::filesystem::is_empty(dir / "saved"));
    EXPECT_EQ(run(), first);
    // Also compared with a run that saves nothing, so using the database can't change the result
    // even on the first run.
    EXPECT_EQ(first, track(visiontest::labelsDir(), dir / "frame.png", "").out);
}

// A person at a terminal is told when an image holds no label; a tool
// reading the JSON lines gets nothing, as before.
TEST(TrackCommand, AnImageWithoutALabelSaysSoOnlyToAPerson) {
    visiontest::TempDir dir;
    // cv::Mat takes rows first, so this is 480 wide and 360 high like the frames of clip(): large
    // enough to be searched, but one flat colour.
    cv::imwrite(dir / "table.png", cv::Mat(360, 480, CV_8UC3, cv::Scalar(40, 90, 140)));
    for (const bool person : {false, true}) {
        std::ostringstream out, err;
        // Finding no label isn't a failure: the code is 0 either way, and the person flag decides
        // only whether the note is printed.
        EXPECT_EQ(runTrackCommand(visiontest::labelsDir(), dir / "table.png", "", out, err, "", person), 0) << err.str();
        EXPECT_EQ(out.str(), person ? "no label found\n" : "");
    }
}
