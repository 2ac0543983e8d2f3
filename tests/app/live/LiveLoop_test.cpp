// The live loop end to end on a short synthetic clip: a script registers the
// Lunaro labels and turns the phone to landscape, the recogniser finds the
// label in the video, the found report reaches the controller, every video
// frame is one recorded frame, and a scene label without a reference image
// is named in a warning.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/Runner.h"
#include "app/host/Host.h"
#include "app/live/FrameCanvas.h"
#include "app/live/LiveLoop.h"
#include "app/live/LiveWindow.h"
#include "app/live/NoCameraScreen.h"
#include "engine/audio/AudioSamples.h"
#include "engine/audio/SoundFile.h"
#include "platform/tracking/live/PushedFrameSource.h"
#include "tests/app/WavBytes.h"
#include "tools/vision/testkit/SequenceGenerator.h"
#include "ui/ControllerUI.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClipFrames = 36;

struct LiveClip : ::testing::Test {
    // One folder per process: ctest runs the tests of this file side by side.
    fs::path dir = fs::temp_directory_path() / ("live_loop_test_" + std::to_string(::getpid()));
    fs::path project = dir / "project";
    std::string clip = (dir / "clip.mp4").string();

    void SetUp() override {
        fs::remove_all(dir);
        // A project folder with the real scenes and their show art, and one reference label only.
        fs::create_directories(project / "assets/labels");
        const fs::path source = app::projectSourceDir();
        fs::create_directory_symlink(source / "scenes", project / "scenes");
        for (const char* art : {"assets/textures", "assets/models", "assets/audio"})
            if (fs::exists(source / art)) fs::create_directory_symlink(source / art, project / art);
        fs::copy_file(source / "assets/labels/Lunaro_Tinto.png", project / "assets/labels/Lunaro_Tinto.png");

        // The label held in view, a steady hand, no blur or noise.
        cv::Mat label = cv::imread((source / "assets/labels/Lunaro_Tinto.png").string(), cv::IMREAD_COLOR);
        ASSERT_FALSE(label.empty());
        vision::SequenceOptions options;
        options.frameSize = {480, 360};
        options.frames = kClipFrames;
        options.seed = 5;
        options.motion = 0.3;
        options.motionBlur = false;
        options.noise = false;
        options.lighting = false;
        options.distanceMetres = 0.25;
        vision::SequenceGenerator generator({{"Lunaro_Tinto", label, 0.08, {0, 0}}}, options);
        cv::VideoWriter writer(clip, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), options.fps, options.frameSize);
        ASSERT_TRUE(writer.isOpened());
        cv::Mat frame;
        std::vector<vision::LabelTruth> truth;
        while (generator.next(frame, truth)) writer.write(frame);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A play run of the clip over the project folder's main scene.
    app::live::PlayOptions clipOptions() const {
        app::live::PlayOptions options;
        options.video = clip;
        options.dataDir = (dir / "data").string();
        options.sourceDir = project.string();
        options.scene = (project / "scenes/main.json").string();
        return options;
    }
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir / name) << text;
        return (dir / name).string();
    }
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(LiveClip, FoundLabelReachesTheControllerAndEveryFrameIsRecorded) {
    app::live::PlayOptions options = clipOptions();
    // The label manager gathers its labels at its first frame.
    options.script = write("register.script",
                           "frames 1\n"
                           "invoke /Controller#ManagerEtiquetas.EnableLunaro\n"
                           "orientation landscape-left\n"
                           "frames 1\n");
    options.record = (dir / "out.mp4").string();
    options.logFile = (dir / "log.jsonl").string();
    options.clock = engine::LocalDateTime{2026, 6, 1, 12, 0, 0};
    options.canvasSize = {320, 180};
    options.progress = false;

    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();

    const std::string log = read(options.logFile);
    EXPECT_NE(log.find("\"text\":\"MARCADOR ENCONTRADO: Lunaro_Tinto\""), std::string::npos) << log.substr(0, 4000);
    // In landscape the gate passes the label on at once.
    EXPECT_NE(log.find("Iniciamos app porque es horizontal o pausa: 1"), std::string::npos);
    // The scene's other labels have no image in this project: each is named.
    const std::string warning = "label target Morvena_Vospel has no reference image in " +
                                (project / "assets/labels").string();
    EXPECT_NE(log.find(warning), std::string::npos);
    EXPECT_NE(err.str().find(warning), std::string::npos);

    // The script ran 2 frames; the clip played on to its end, one recorded frame per video frame.
    EXPECT_EQ(report.framesPlayed, kClipFrames);
    EXPECT_EQ(report.framesRecorded, kClipFrames);
    cv::VideoCapture recording(options.record);
    ASSERT_TRUE(recording.isOpened());
    int frames = 0;
    cv::Mat frame;
    while (recording.read(frame)) {
        EXPECT_EQ(frame.size(), cv::Size(320, 180));
        ++frames;
    }
    EXPECT_EQ(frames, kClipFrames);
}

TEST_F(LiveClip, AScriptLongerThanTheVideoStopsAtItsEnd) {
    app::live::PlayOptions options = clipOptions();
    // 100 frames asked of a 36-frame clip; the line after is never reached.
    options.script = write("long.script", "frames 100\ninvoke /Controller#ManagerEtiquetas.EnableLunaro\n");
    options.logFile = (dir / "log.jsonl").string();
    options.progress = false;

    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, kClipFrames);
    EXPECT_EQ(read(options.logFile).find("Registrar: Lunaro_Tinto"), std::string::npos);
}

// What a window was shown and asked to hold; it answers the held picture
// with R the first time and Esc the next. At its `arViewAt`-th picture it
// opens the AR view (as a person choosing Lunaro does); it quits after
// `quitAfter` pictures (0: never).
struct WindowRecord {
    long shown = 0;
    long arViewAt = 1;
    long quitAfter = 0;
    long playedWhenArViewOpened = -1;
    cv::Mat firstShown;
    std::vector<cv::Mat> held;
};

struct StandInWindow : app::live::LiveWindow {
    std::shared_ptr<WindowRecord> record;
    explicit StandInWindow(std::shared_ptr<WindowRecord> r) : record(std::move(r)) {}
    bool show(const app::live::FrameCanvas& canvas, engine::World& world) override {
        if (record->shown++ == 0) record->firstShown = canvas.image().clone();
        if (record->shown == record->arViewAt)
            if (auto* ui = world.findObjectOfType<quelvaro::ControllerUI>()) ui->SelectLunaro();
        return record->quitAfter == 0 || record->shown < record->quitAfter;
    }
    HeldKey hold(const app::live::FrameCanvas& canvas, double) override {
        record->held.push_back(canvas.image().clone());
        return record->held.size() == 1 ? HeldKey::Replay : HeldKey::Quit;
    }
};

// The darkest and brightest grey along the canvas row `y`.
std::pair<int, int> rowRange(const cv::Mat& bgr, int y) {
    cv::Mat grey;
    cv::cvtColor(bgr.row(y), grey, cv::COLOR_BGR2GRAY);
    double lo = 0, hi = 0;
    cv::minMaxLoc(grey, &lo, &hi);
    return {static_cast<int>(lo), static_cast<int>(hi)};
}

// In a window with --no-loop the end of the file holds the last picture with
// the way on: R plays the video again with the world running on, Esc ends
// the run. The keys are shown at the start.
TEST_F(LiveClip, InAWindowTheEndOfTheVideoHoldsWithAMessageUntilReplayOrQuit) {
    auto record = std::make_shared<WindowRecord>();
    app::live::PlayOptions options = clipOptions();
    options.window = true;
    options.noLoop = true;
    options.mute = true;
    options.makeWindow = [record] { return std::make_unique<StandInWindow>(record); };
    options.logFile = (dir / "log.jsonl").string();
    options.canvasSize = {640, 360};
    options.progress = false;
    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();

    EXPECT_EQ(report.framesPlayed, 2 * kClipFrames);  // played, replayed, then quit
    ASSERT_EQ(record->held.size(), 2u);
    for (const cv::Mat& held : record->held) {
        const auto [darkest, brightest] = rowRange(held, held.rows / 2);
        EXPECT_LT(darkest, 60);      // the message's dark band across the middle
        EXPECT_GT(brightest, 200);   // and its light letters
    }
    // The key hint is a band near the top of the first picture.
    const auto [darkest, brightest] = rowRange(record->firstShown, record->firstShown.rows * 8 / 100);
    EXPECT_LT(darkest, 60);
    EXPECT_GT(brightest, 200);
}

// A person's window run on a file: the video waits at its first picture
// while the panels are read, plays from its start once the AR view opens,
// and starts again at its end instead of holding. A recording keeps the
// video's own timing.
TEST_F(LiveClip, InAWindowTheVideoWaitsForTheArViewAndLoops) {
    constexpr long kWaiting = 20;  // world frames before the AR view opens
    auto record = std::make_shared<WindowRecord>();
    record->arViewAt = kWaiting;
    record->quitAfter = kWaiting + 2 * kClipFrames + 5;
    app::live::PlayOptions options = clipOptions();
    options.window = true;
    options.mute = true;
    options.makeWindow = [record] { return std::make_unique<StandInWindow>(record); };
    options.logFile = (dir / "log.jsonl").string();
    options.canvasSize = {320, 180};
    options.progress = false;
    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_TRUE(record->held.empty());
    // The first picture stood for the waiting frames (and the one after the
    // AR view opened, which the loop sees after it); then the clip played twice and on.
    EXPECT_EQ(report.framesPlayed, 2 * kClipFrames + 5);
    EXPECT_NE(read(options.logFile).find("MARCADOR ENCONTRADO: Lunaro_Tinto"), std::string::npos);

    auto recorded = std::make_shared<WindowRecord>();
    recorded->arViewAt = kWaiting;
    options.makeWindow = [recorded] { return std::make_unique<StandInWindow>(recorded); };
    options.record = (dir / "out.mp4").string();
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, 2 * kClipFrames);  // no wait; held at the end, replayed once
    EXPECT_EQ(recorded->held.size(), 2u);
}

// A page's window, which shows the notices itself: what it was told at each picture.
struct NoticeWindow : StandInWindow {
    std::shared_ptr<std::vector<std::string>> notices = std::make_shared<std::vector<std::string>>();
    using StandInWindow::StandInWindow;
    bool showsCanvas() const override { return false; }
    void showNotice(const char* text) override { notices->push_back(text ? text : ""); }
};

// A label found in the AR view that leaves it brings up the hint to point
// the camera at it, gone when the label is back (the clip starts again);
// before the AR view opens and before the label was first found, no hint.
TEST_F(LiveClip, InAWindowALabelThatLeftTheViewBringsUpAHint) {
    // The clip, then a second and a half of an empty wall.
    const std::string withGap = (dir / "gap.mp4").string();
    {
        cv::VideoCapture in(clip);
        const double fps = in.get(cv::CAP_PROP_FPS);
        cv::Mat frame;
        ASSERT_TRUE(in.read(frame));
        const cv::Mat wall(frame.size(), frame.type(), cv::Scalar(90, 100, 110));
        cv::VideoWriter out(withGap, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), fps, frame.size());
        do out.write(frame);
        while (in.read(frame));
        for (int i = 0; i < 45; ++i) out.write(wall);
    }
    ASSERT_EQ(cv::VideoCapture(withGap).get(cv::CAP_PROP_FRAME_COUNT), kClipFrames + 45);
    constexpr long kWaiting = 5;
    auto record = std::make_shared<WindowRecord>();
    record->arViewAt = kWaiting;
    record->quitAfter = kWaiting + kClipFrames + 45 + kClipFrames;
    auto notices = std::make_shared<std::vector<std::string>>();
    app::live::PlayOptions options = clipOptions();
    options.video = withGap;
    options.window = true;
    options.mute = true;
    options.makeWindow = [record, notices] {
        auto window = std::make_unique<NoticeWindow>(record);
        window->notices = notices;
        return window;
    };
    options.logFile = (dir / "log.jsonl").string();
    options.progress = false;
    std::ostringstream out, err;
    ASSERT_EQ(app::live::runPlay(options, out, err), 0) << err.str();

    const std::string hint = "Point the camera at the label";
    ASSERT_EQ(notices->size(), static_cast<std::size_t>(record->quitAfter));
    const auto first = std::find(notices->begin(), notices->end(), hint);
    ASSERT_NE(first, notices->end()) << "the hint never showed";
    // Not before the AR view, nor while the label was in view: only once it
    // left (and the tracker's second of extrapolating its pose was over).
    EXPECT_GT(first - notices->begin(), kWaiting + kClipFrames);
    EXPECT_LE(first - notices->begin(), kWaiting + kClipFrames + 40);
    // Back with the label on the clip's next pass.
    EXPECT_EQ(notices->back(), "");
    EXPECT_EQ((*notices)[static_cast<std::size_t>(kWaiting + kClipFrames + 40)], hint);
}

// A host whose camera is pushed its pictures, as a page's is, for the time of a test.
class PushedCameraHost {
public:
    PushedCameraHost() : saved_(app::host::current()) {
        app::host::Host host = saved_;
        host.openCamera = [this](int, std::string&) -> std::unique_ptr<tracking::FrameSource> {
            auto camera = std::make_unique<tracking::PushedFrameSource>();
            camera_ = camera.get();
            return camera;
        };
        app::host::install(host);
    }
    ~PushedCameraHost() { app::host::install(saved_); }
    tracking::PushedFrameSource* camera() const { return camera_; }

private:
    app::host::Host saved_;
    tracking::PushedFrameSource* camera_ = nullptr;
};

// The page's way: start, then a step per animation frame. A step with no
// new picture runs no frame and the run goes on; the script's frames wait
// for pictures; the camera's end ends the run.
TEST_F(LiveClip, APushedCameraRunsAFrameForEachPictureAndWaitsBetween) {
    PushedCameraHost host;
    app::live::PlayOptions options = clipOptions();
    options.video.clear();
    options.camera = 0;
    options.mute = true;
    options.script = write("register.script", "frames 1\ninvoke /Controller#ManagerEtiquetas.EnableLunaro\n");
    options.logFile = (dir / "log.jsonl").string();
    options.clock = engine::LocalDateTime{2026, 6, 1, 12, 0, 0};
    options.progress = false;
    std::ostringstream out, err;
    app::live::LiveLoop loop(options, out, err);
    ASSERT_TRUE(loop.start()) << err.str();
    ASSERT_NE(host.camera(), nullptr);

    cv::VideoCapture video(clip);
    cv::Mat bgr, rgba;
    int pushed = 0;
    while (video.read(bgr)) {
        EXPECT_TRUE(loop.step());  // no picture since the last one: the run waits
        cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
        host.camera()->pushRgba(rgba.data, rgba.cols, rgba.rows, static_cast<int>(rgba.step));
        ++pushed;
        EXPECT_TRUE(loop.step());
    }
    host.camera()->end();
    EXPECT_FALSE(loop.step());
    app::live::PlayReport report;
    ASSERT_EQ(loop.finish(&report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, pushed);
    EXPECT_EQ(pushed, kClipFrames);
    EXPECT_NE(read(options.logFile).find("\"text\":\"MARCADOR ENCONTRADO: Lunaro_Tinto\""), std::string::npos);
}

// A window run without its camera says so in the window and offers the
// demo video: taken, the run plays it; refused (Esc), the run ends with the
// camera's error.
TEST_F(LiveClip, InAWindowAMissingCameraOffersTheDemoVideo) {
    struct ChoosingWindow : StandInWindow {
        app::live::LiveWindow::HeldKey answer;
        ChoosingWindow(std::shared_ptr<WindowRecord> r, HeldKey a) : StandInWindow(std::move(r)), answer(a) {}
        HeldKey hold(const app::live::FrameCanvas& canvas, double) override {
            record->held.push_back(canvas.image().clone());
            if (getenv("NOCAMERA")) cv::imwrite(getenv("NOCAMERA"), canvas.image());
            return heldButton_.area() > 0 ? answer : HeldKey::Quit;
        }
    };
    app::host::Host saved = app::host::current(), host = saved;
    host.openCamera = [](int, std::string& error) -> std::unique_ptr<tracking::FrameSource> {
        error = "camera 0: cannot be opened (there is no /dev/video0)";
        return nullptr;
    };
    app::host::install(host);
    for (auto answer : {app::live::LiveWindow::HeldKey::Accept, app::live::LiveWindow::HeldKey::Quit}) {
        auto record = std::make_shared<WindowRecord>();
        record->quitAfter = 10;
        app::live::PlayOptions options = clipOptions();
        options.video.clear();
        options.camera = 0;
        options.demoClip = clip;
        options.window = true;
        options.mute = true;
        options.makeWindow = [record, answer] { return std::make_unique<ChoosingWindow>(record, answer); };
        options.logFile = (dir / "log.jsonl").string();
        options.canvasSize = {640, 360};
        options.progress = false;
        std::ostringstream out, err;
        app::live::PlayReport report;
        const int code = app::live::runPlay(options, out, err, &report);
        ASSERT_EQ(record->held.size(), 1u);
        const auto [darkest, brightest] = rowRange(record->held[0], record->held[0].rows / 2);
        EXPECT_GT(brightest, 200);  // the words across the middle
        EXPECT_NE(err.str().find("camera 0: cannot be opened"), std::string::npos) << err.str();
        if (answer == app::live::LiveWindow::HeldKey::Accept) {
            EXPECT_EQ(code, 0) << err.str();
            EXPECT_EQ(record->shown, 10);
            EXPECT_NE(err.str().find("playing the demo video " + clip + " instead"), std::string::npos) << err.str();
        } else {
            EXPECT_EQ(code, 2);
            EXPECT_EQ(record->shown, 0);
        }
    }
    app::host::install(saved);
    // A camera that is there but will not open reads as busy, not missing.
    using app::live::CameraTrouble;
    EXPECT_EQ(app::live::cameraTrouble("camera 0: cannot be opened (there is no /dev/video0)"), CameraTrouble::Missing);
    EXPECT_EQ(app::live::cameraTrouble("camera 1: cannot be opened (is another program using it?)"), CameraTrouble::Busy);
}

// --loop: the file starts again when it ends, the world running on.
TEST_F(LiveClip, ALoopingFilePlaysOnPastItsEnd) {
    app::live::PlayOptions options = clipOptions();
    options.loop = true;
    options.maxFrames = kClipFrames * 2 + 5;
    options.logFile = (dir / "log.jsonl").string();
    options.progress = false;
    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, kClipFrames * 2 + 5);
}

// A still picture as the video: looping, it is named once, not at every
// frame; played once, the run says it showed one frame.
TEST_F(LiveClip, AStillPictureAsTheVideoIsNamedOnce) {
    app::live::PlayOptions options = clipOptions();
    options.video = (project / "assets/labels/Lunaro_Tinto.png").string();
    options.logFile = (dir / "log.jsonl").string();
    options.progress = false;
    options.readableView = true;
    options.loop = true;
    options.maxFrames = 10;
    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, 10);
    const std::string view = err.str();
    const std::string still = "the video is one still picture: it stays in view";
    ASSERT_NE(view.find(still), std::string::npos) << view;
    EXPECT_EQ(view.find(still, view.find(still) + 1), std::string::npos) << view;
    EXPECT_EQ(view.find("the video starts again"), std::string::npos) << view;

    options.loop = false;
    options.readableView = false;
    std::ostringstream once;
    ASSERT_EQ(app::live::runPlay(options, out, once, &report), 0) << once.str();
    EXPECT_EQ(report.framesPlayed, 1);
    EXPECT_NE(once.str().find("play: the video is one still picture: it showed for one frame (--loop keeps it in view)"),
              std::string::npos)
        << once.str();
}

// Numbered pictures play as a video, as `track` reads them; a pattern that
// matches no picture is an error naming it.
TEST_F(LiveClip, NumberedFramesPlayAsAVideo) {
    fs::create_directories(dir / "frames");
    cv::VideoCapture video(clip);
    cv::Mat frame;
    for (int i = 0; i < 6 && video.read(frame); ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%04d.png", i);
        ASSERT_TRUE(cv::imwrite((dir / "frames" / name).string(), frame));
    }
    app::live::PlayOptions options = clipOptions();
    options.video = (dir / "frames/%04d.png").string();
    options.logFile = (dir / "log.jsonl").string();
    options.progress = false;
    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, 6);

    EXPECT_EQ(err.str().find("is missing"), std::string::npos) << err.str();

    // A gap in the numbers: the video ends there, with a warning.
    fs::copy_file(dir / "frames/0005.png", dir / "frames/0007.png");
    fs::remove(dir / "frames/0004.png");
    err.str("");
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, 4);
    EXPECT_NE(err.str().find("frame 4 is missing: the frames after it (from 5) are not played"), std::string::npos)
        << err.str();

    options.video = (dir / "none/%04d.png").string();
    EXPECT_EQ(app::live::runPlay(options, out, err), 2);
    EXPECT_NE(err.str().find("none/%04d.png: no numbered frame found"), std::string::npos) << err.str();
}

// On a terminal: the readable view on the error stream, no JSON lines on the
// output, and the log file still holds every line.
TEST_F(LiveClip, OnATerminalAPersonReadsTheViewAndTheLogFileKeepsEveryLine) {
    app::live::PlayOptions options = clipOptions();
    options.script = write("register.script",
                           "frames 1\n"
                           "invoke /Controller#ManagerEtiquetas.EnableLunaro\n"
                           "orientation landscape-left\n"
                           "frames 1\n");
    options.logFile = (dir / "log.jsonl").string();
    options.progress = false;
    options.readableView = true;
    options.jsonToOut = false;

    std::ostringstream out, err;
    ASSERT_EQ(app::live::runPlay(options, out, err), 0) << err.str();
    const std::string view = err.str();
    EXPECT_NE(view.find("label registered: Lunaro_Tinto"), std::string::npos) << view;
    EXPECT_NE(view.find("label found: Lunaro_Tinto"), std::string::npos) << view;
    EXPECT_NE(view.find("panel: home"), std::string::npos) << view;
    // The scene's other labels have no image here: one warning each, once.
    const std::string missing = "warning: label target Morvena_Vospel has no reference image";
    ASSERT_NE(view.find(missing), std::string::npos) << view;
    EXPECT_EQ(view.find(missing, view.find(missing) + 1), std::string::npos) << view;
    // The per-frame light estimate is for the log file only.
    EXPECT_EQ(view.find("luminance"), std::string::npos) << view;
    EXPECT_NE(read(options.logFile).find("Total luminance"), std::string::npos);
    EXPECT_EQ(out.str(), "");
}

// What libavformat finds in a recording: each stream's codec, the video
// frames' times and the decoded sound (left channel).
struct RecordingContents {
    std::vector<std::string> codecs;
    std::string pixelFormat;
    std::vector<double> videoTimes;
    std::vector<float> left;
    double videoFrameSeconds = 0;
};

RecordingContents readRecording(const std::string& path) {
    RecordingContents r;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0) return r;
    avformat_find_stream_info(format, nullptr);
    AVCodecContext* audio = nullptr;
    int audioIndex = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        r.codecs.push_back(avcodec_get_name(p->codec_id));
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            r.pixelFormat = av_get_pix_fmt_name(static_cast<AVPixelFormat>(p->format));
            r.videoFrameSeconds = av_q2d(av_inv_q(format->streams[i]->avg_frame_rate));
        }
        if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            const AVCodec* codec = avcodec_find_decoder(p->codec_id);
            audio = avcodec_alloc_context3(codec);
            avcodec_parameters_to_context(audio, p);
            avcodec_open2(audio, codec, nullptr);
            audioIndex = static_cast<int>(i);
        }
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Samples stamped before time 0 (the AAC encoder's priming, which the
    // fragmented file's demuxer leaves in) are left out, as a player does.
    auto drain = [&] {
        while (avcodec_receive_frame(audio, frame) == 0) {
            const auto* samples = reinterpret_cast<const float*>(frame->data[0]);  // planar: left first
            const AVRational base = format->streams[audioIndex]->time_base;
            const std::int64_t start = frame->pts == AV_NOPTS_VALUE ? 0 : av_rescale_q(frame->pts, base, {1, audio->sample_rate});
            const int skip = static_cast<int>(std::clamp<std::int64_t>(-start, 0, frame->nb_samples));
            r.left.insert(r.left.end(), samples + skip, samples + frame->nb_samples);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        const AVStream* stream = format->streams[packet->stream_index];
        if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            r.videoTimes.push_back(static_cast<double>(packet->pts) * av_q2d(stream->time_base));
        if (packet->stream_index == audioIndex && avcodec_send_packet(audio, packet) == 0) drain();
        av_packet_unref(packet);
    }
    if (audio) {
        avcodec_send_packet(audio, nullptr);
        drain();
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&audio);
    avformat_close_input(&format);
    std::sort(r.videoTimes.begin(), r.videoTimes.end());
    return r;
}

// The Lunaro show starts on the found label and its stadium sound plays: the
// recording holds one H.264 stream (yuv420p) and one AAC stream of the same
// length, and its sound is the mixer's, sample for sample in time with the
// pictures (the recording starts at the first picture, one frame into the
// world's time).
TEST_F(LiveClip, TheRecordingIsH264AndAacOfOneLengthHoldingTheMix) {
    app::live::PlayOptions options = clipOptions();
    options.script = write("register.script",
                           "frames 1\ninvoke /Controller#ManagerEtiquetas.EnableLunaro\n"
                           "orientation landscape-left\nframes 1\n");
    options.record = (dir / "out.mp4").string();
    options.audioOut = (dir / "mix.wav").string();
    options.logFile = (dir / "log.jsonl").string();
    options.canvasSize = {320, 180};
    options.progress = false;
    std::ostringstream out, err;
    ASSERT_EQ(app::live::runPlay(options, out, err), 0) << err.str();

    const RecordingContents r = readRecording(options.record);
    EXPECT_EQ(r.codecs, (std::vector<std::string>{"h264", "aac"}));
    EXPECT_EQ(r.pixelFormat, "yuv420p");
    ASSERT_EQ(r.videoTimes.size(), static_cast<std::size_t>(kClipFrames));
    const double frameSeconds = r.videoFrameSeconds;
    EXPECT_EQ(r.videoTimes.front(), 0.0);
    const double videoSeconds = static_cast<double>(kClipFrames) * frameSeconds;
    const double audioSeconds = static_cast<double>(r.left.size()) / engine::kMixRate;
    EXPECT_NEAR(audioSeconds, videoSeconds, frameSeconds);

    // The sound file holds the whole mix, from the world's time 0 to one
    // frame past its last picture, and a finished header that says so.
    const auto wavFrames = static_cast<std::uint32_t>(
        std::llround(static_cast<double>(kClipFrames + 1) * frameSeconds * engine::kMixRate));
    const std::string wav = fileBytes(options.audioOut);
    ASSERT_EQ(wav.size(), 44u + wavFrames * 4u);
    EXPECT_EQ(wav.substr(0, 44), wavHeaderFor(wavFrames));
    engine::AudioSamples mix;
    ASSERT_EQ(engine::decodeSoundFile(options.audioOut, mix), "");
    // The recording's sample i is the mix's sample i + one frame; AAC is
    // lossy, so the two are compared by their correlation at that offset
    // against every other offset within a frame.
    const auto origin = static_cast<long>(std::lround(frameSeconds * engine::kMixRate));
    auto correlation = [&](long shift) {
        double xy = 0, xx = 0, yy = 0;
        for (long i = 2048; i + 2048 < static_cast<long>(r.left.size()); ++i) {
            const long j = i + origin + shift;
            if (j < 0 || j >= static_cast<long>(mix.frames())) continue;
            const double x = r.left[static_cast<std::size_t>(i)], y = mix.data[static_cast<std::size_t>(j) * 2];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        return xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0.0;
    };
    const double inTime = correlation(0);
    EXPECT_GT(inTime, 0.95);
    for (long shift : {-origin, -origin / 2, -48L, 48L, origin / 2, origin})
        EXPECT_LT(correlation(shift), inTime - 0.05) << "shifted by " << shift << " samples";
}

TEST_F(LiveClip, APhotoGoesToTheAlbumInThePicturesFolderAndTheLogSaysWhere) {
    app::live::PlayOptions options = clipOptions();
    options.script = write("photo.script", "frames 1\ninvoke /PhotoCapture#CapturePhoto.Capture\nframes 1\n");
    options.logFile = (dir / "log.jsonl").string();
    options.picturesDir = (dir / "pictures").string();
    options.clock = engine::LocalDateTime{2026, 6, 1, 12, 0, 0};
    options.progress = false;

    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    const fs::path photo = dir / "pictures/Quelvaro/Screenshot_2026-06-01-120000.png";
    ASSERT_EQ(report.photos, std::vector<std::string>{photo.string()});
    EXPECT_TRUE(fs::is_regular_file(photo));
    EXPECT_NE(read(options.logFile).find("\"text\":\"photo saved: " + photo.string() + "\""), std::string::npos);
    // The data folder keeps the stored settings only.
    EXPECT_FALSE(fs::exists(dir / "data/sdcard"));
}


// In the window the photo's toast says where it went, and O opens that
// folder through the host's web-link launcher, as a file:// address.
TEST_F(LiveClip, InAWindowThePhotoToastSaysWhereAndOOpensTheFolder) {
    struct FolderWindow : StandInWindow {
        using StandInWindow::StandInWindow;
        bool show(const app::live::FrameCanvas& canvas, engine::World& world) override {
            if (getenv("TOAST") && record->shown == 20) cv::imwrite(getenv("TOAST"), canvas.image());
            return StandInWindow::show(canvas, world);
        }
        // O held down from the third picture on: each press after the photo opens it.
        bool takeFolderRequest() override { return record->shown >= 3; }
    };
    app::host::Host saved = app::host::current(), host = saved;
    std::vector<std::vector<std::string>> launched;
    host.openUrl = [&](const std::vector<std::string>& argv, std::string&) {
        launched.push_back(argv);
        return true;
    };
    app::host::install(host);
    auto record = std::make_shared<WindowRecord>();
    record->arViewAt = 0;
    record->quitAfter = kClipFrames;  // the photo is written on the gallery's thread meanwhile
    app::live::PlayOptions options = clipOptions();
    options.window = true;
    options.mute = true;
    options.makeWindow = [record] { return std::make_unique<FolderWindow>(record); };
    options.script = write("photo.script", "frames 1\ninvoke /PhotoCapture#CapturePhoto.Capture\nframes 1\n");
    options.logFile = (dir / "log.jsonl").string();
    options.picturesDir = (dir / "pictures").string();
    options.canvasSize = {640, 360};
    options.progress = false;
    std::ostringstream out, err;
    app::live::PlayReport report;
    const int code = app::live::runPlay(options, out, err, &report);
    app::host::install(saved);
    ASSERT_EQ(code, 0) << err.str();
    ASSERT_EQ(report.photos.size(), 1u);
    ASSERT_FALSE(launched.empty());
    EXPECT_EQ(launched.back(), (std::vector<std::string>{"xdg-open", "file://" + (dir / "pictures/Quelvaro").string()}));
}

// The first frame anyone asks to draw, here the first photo of a run that
// neither records nor shows, has the camera picture behind the panels.
TEST_F(LiveClip, TheFirstPhotoHasTheCameraPictureBehindTheApp) {
    app::live::PlayOptions options = clipOptions();
    options.script = write("photo.script",
                           "frames 1\nclick /UI/Home/English\nframes 1\nclick /UI/Seleccion/Lunaro\nframes 2\n"
                           "click /UI/App/panel4/PhotoButton\nframes 3\n");
    options.logFile = (dir / "log.jsonl").string();
    options.clock = engine::LocalDateTime{2026, 6, 1, 12, 0, 0};
    options.progress = false;

    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    ASSERT_EQ(report.photos.size(), 1u) << read(options.logFile).substr(0, 4000);
    const cv::Mat photo = cv::imread(report.photos[0], cv::IMREAD_COLOR);
    ASSERT_FALSE(photo.empty());

    // The top of the portrait screen shows the camera picture, scaled to
    // fill: its colours are the clip's, not the black the AR camera clears to.
    cv::VideoCapture video(clip);
    cv::Mat first;
    ASSERT_TRUE(video.read(first));
    const double scale = std::max(double(photo.cols) / first.cols, double(photo.rows) / first.rows);
    const int band = photo.rows / 8;
    const cv::Rect shown((first.cols - photo.cols / scale) / 2, 0, photo.cols / scale, band / scale);
    const cv::Scalar expected = cv::mean(first(shown));
    const cv::Scalar drawn = cv::mean(photo(cv::Rect(0, 0, photo.cols, band)));
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(drawn[c], expected[c], 12) << "channel " << c;
}

}  // namespace
#endif
