// `quelvaro play` refuses bad input with exit code 2 and a message naming
// what is wrong, before any world is made.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <unistd.h>

#include <opencv2/videoio.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "app/live/LiveLoop.h"

namespace fs = std::filesystem;

namespace {

// One refused call: the options to run with and the text that must turn up in the error output.
struct PlayInputCase {
    const char* what;
    app::live::PlayOptions options;
    std::string message;  // expected in the error output
};

TEST(PlayInput, BadInputExitsWith2AndNamesTheProblem) {
    // The process id keeps test processes running at the same time out of each other's folder.
    // Removing the folder first clears what an earlier process with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("play_input_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "empty_project");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // runPlay reads the file.
    std::ofstream(dir / "notavideo.mp4") << "this is text, not a video\n";
    const std::string missing = (dir / "absent.mp4").string();
    const std::string text = (dir / "notavideo.mp4").string();
    // A few black frames: a video that opens, for the checks after the source.
    const std::string clip = (dir / "black.mp4").string();
    {
        // The enclosing block matters: the writer finishes the file in its destructor, and an mp4
        // that is not finished may not open. The size here is width by height, 64x48, while
        // cv::Mat takes rows first, hence 48, 64.
        cv::VideoWriter writer(clip, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 30, {64, 48});
        ASSERT_TRUE(writer.isOpened());
        for (int i = 0; i < 3; ++i) writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(0)));
    }
    fs::create_directories(dir / "no_images/assets/labels");
    // The folder exists and is not empty, so this case can only be refused for having no images in
    // it.
    std::ofstream(dir / "no_images/assets/labels/readme.txt") << "no pictures here\n";

    auto video = [](std::string path) {
        app::live::PlayOptions o;
        o.video = std::move(path);
        return o;
    };
    auto camera = [](int index) {
        app::live::PlayOptions o;
        o.camera = index;
        return o;
    };
    // The video is also absent here, yet the expected message is about giving two sources: the
    // number of sources has to be reported whatever state the file is in.
    app::live::PlayOptions both = video(missing);
    both.camera = 0;
    // This and the script case use a file that is no video. The labels folder or the script must
    // be named even so, which ties these checks to a point that does not depend on opening the
    // source.
    app::live::PlayOptions noLabels = video(text);
    noLabels.sourceDir = (dir / "empty_project").string();
    app::live::PlayOptions badScript = video(text);
    badScript.script = (dir / "absent.script").string();
    app::live::PlayOptions noImages = video(clip);
    noImages.sourceDir = (dir / "no_images").string();
    app::live::PlayOptions badRecord = video(clip);
    badRecord.record = (dir / "absent/out.mp4").string();
    app::live::PlayOptions badLog = video(clip);
    badLog.logFile = (dir / "absent/log.jsonl").string();

    // The first case passes default options, with neither a video nor a camera set. Camera 97
    // relies on the machine having no such device, while -1 is refused as a number.
    const PlayInputCase cases[] = {
        {"no source", {}, "give exactly one of --video FILE or --camera N (or run `quelvaro demo`, which plays the bundled demo clip)"},
        {"both sources", both, "give exactly one of --video FILE or --camera N"},
        {"missing video", video(missing), "video " + missing + ": no such file"},
        {"unreadable video", video(text), "video " + text + ": cannot be opened"},
        {"camera that is not there", camera(97), "camera 97: cannot be opened"},
        {"negative camera", camera(-1), "camera -1: not a camera number"},
        {"missing labels folder", noLabels,
         "labels folder " + (dir / "empty_project/assets/labels").string() + " does not exist"},
        {"missing script", badScript, (dir / "absent.script").string() + ": cannot open the script"},
        {"labels folder without images", noImages,
         "labels folder " + (dir / "no_images/assets/labels").string() + " holds no usable label image"},
        {"recording into a missing folder", badRecord,
         "recording " + (dir / "absent/out.mp4").string() + ": the folder " + (dir / "absent").string() +
             " does not exist"},
        {"log into a missing folder", badLog, "cannot write the log file " + (dir / "absent/log.jsonl").string()},
    };
    for (const PlayInputCase& c : cases) {
        std::ostringstream out, err;
        // EXPECT rather than ASSERT lets the remaining cases run after a failure and still reaches
        // the cleanup below.
        EXPECT_EQ(app::live::runPlay(c.options, out, err), 2) << c.what;
        // A substring search, so other text around the message is accepted.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.what;
    }
    fs::remove_all(dir);
}

// Outputs: two of them naming one file are refused before the start; one
// that cannot be written (/dev/full takes nothing) is named once and the run
// exits 2, whatever it is.
TEST(PlayInput, AnOutputThatCannotBeWrittenFailsTheRunAndIsNamedOnce) {
    const fs::path dir = fs::temp_directory_path() / ("play_output_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string clip = (dir / "black.mp4").string();
    {
        cv::VideoWriter writer(clip, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 30, {64, 48});
        ASSERT_TRUE(writer.isOpened());
        for (int i = 0; i < 10; ++i) writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(0)));
    }
    const std::string mp4 = (dir / "x.mp4").string(), wav = (dir / "y.wav").string();
    struct Case {
        const char* what;
        std::string record, audioOut, log;
        // Some messages stop early, as in "cannot be " or at an open bracket, so the reason that
        // follows is left free.
        std::string message;  // once in the error output
    };
    // An empty string leaves that output unset. The "." case gives x.mp4 a second spelling: the
    // two strings differ though they lead to one file, so comparing the text of the paths would
    // miss it.
    const Case cases[] = {
        {"recording and sound into one file", mp4, mp4, "", "--record " + mp4 + " and --audio-out " + mp4 + " name the same file"},
        {"log and sound into one file", "", wav, wav, "--audio-out " + wav + " and --log " + wav + " name the same file"},
        {"same file by two names", mp4, (dir / "." / "x.mp4").string(), "", " name the same file"},
        {"log on a full device", "", "", "/dev/full", "cannot write /dev/full (No space left on device)"},
        {"sound on a full device", "", "/dev/full", "", "cannot write the sound file /dev/full ("},
        {"recording on a full device", "/dev/full", "", "", "recording /dev/full: cannot be "},
    };
    for (const Case& c : cases) {
        app::live::PlayOptions o;
        o.video = clip;
        // Keeps the run's data folder inside the temporary one, so the cleanup at the end takes it
        // too.
        o.dataDir = (dir / "data").string();
        o.record = c.record;
        o.audioOut = c.audioOut;
        o.logFile = c.log;
        o.progress = false;
        std::ostringstream out, err;
        EXPECT_EQ(app::live::runPlay(o, out, err), 2) << c.what << ": " << err.str();
        const std::string text = err.str();
        const std::size_t at = text.find(c.message);
        EXPECT_NE(at, std::string::npos) << c.what << ": " << text;
        if (at != std::string::npos) {
            // Searching again from one character past the first hit finds a repeat: with a hit at
            // 6, the search resumes at 7.
            EXPECT_EQ(text.find(c.message, at + 1), std::string::npos) << c.what << ": " << text;
        }
    }
    // Only the same-file cases name this path, so its absence shows that neither of them got as
    // far as creating it.
    EXPECT_FALSE(fs::exists(mp4));  // refused before anything was written
    fs::remove_all(dir);
}

// An output that cannot be made (its folder missing, a folder in its way) is
// found before any output is opened: what an earlier run left at the other
// outputs' paths stays as it was.
TEST(PlayInput, AnOutputThatCannotBeMadeLeavesTheEarlierOutputsAlone) {
    const fs::path dir = fs::temp_directory_path() / ("play_earlier_test_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string clip = (dir / "black.mp4").string();
    {
        cv::VideoWriter writer(clip, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), 30, {64, 48});
        ASSERT_TRUE(writer.isOpened());
        for (int i = 0; i < 3; ++i) writer.write(cv::Mat(48, 64, CV_8UC3, cv::Scalar::all(0)));
    }
    const std::string mp4 = (dir / "earlier.mp4").string(), wav = (dir / "earlier.wav").string();
    // Both levels are absent, and the messages must name the direct parent, "no/such", rather than
    // the first missing level "no".
    const std::string missing = (dir / "no/such").string();
    const struct {
        const char* what;
        std::string record, audioOut;
        std::string message;
    } cases[] = {
        {"sound file in a missing folder", mp4, missing + "/mix.wav",
         "cannot write the sound file " + missing + "/mix.wav (the folder " + missing + " does not exist)"},
        {"sound file that is a folder", mp4, dir.string(), "cannot write the sound file " + dir.string() + " (it is a folder)"},
        {"recording in a missing folder", missing + "/x.mp4", wav,
         "recording " + missing + "/x.mp4: the folder " + missing + " does not exist"},
    };
    // Returns the whole file as text. A file that is gone or was emptied gives an empty string,
    // which cannot equal the "earlier ..." text, so both count as damage.
    auto read = [](const std::string& path) {
        std::stringstream s;
        s << std::ifstream(path).rdbuf();
        return s.str();
    };
    for (const auto& c : cases) {
        const std::string log = (dir / "earlier.jsonl").string();
        // Written afresh for each case, so damage done in one cannot show up in the next. Each
        // file holds its own path, which makes the three contents differ and would reveal one
        // output written over another.
        for (const std::string& earlier : {mp4, wav, log}) std::ofstream(earlier) << "earlier " << earlier;
        app::live::PlayOptions o;
        o.video = clip;
        o.dataDir = (dir / "data").string();
        o.record = c.record;
        o.audioOut = c.audioOut;
        // The log path is valid in all the cases, so it is an output that could be opened, and
        // emptied, before the bad one is found.
        o.logFile = log;
        o.progress = false;
        std::ostringstream out, err;
        EXPECT_EQ(app::live::runPlay(o, out, err), 2) << c.what;
        // Compares the whole error output, unlike the tests above: one line with the "play: "
        // prefix and nothing else.
        EXPECT_EQ(err.str(), "play: " + c.message + "\n") << c.what;
        // Checks all three files, including the one whose path the current case replaced with a
        // bad one.
        for (const std::string& earlier : {mp4, wav, log}) EXPECT_EQ(read(earlier), "earlier " + earlier) << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
#endif
