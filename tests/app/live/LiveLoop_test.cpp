// The live loop end to end on a short synthetic clip: a script registers the
// Lunaro labels and turns the phone to landscape, the recogniser finds the
// label in the video, the found report reaches the controller, every video
// frame is one recorded frame, and a scene label without a reference image
// is named in a warning.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>
#include <unistd.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "app/live/LiveLoop.h"
#include "tools/vision/testkit/SequenceGenerator.h"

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
    app::live::PlayOptions options;
    options.video = clip;
    // The label manager gathers its labels at its first frame.
    options.script = write("register.script",
                           "frames 1\n"
                           "invoke /Controller#ManagerEtiquetas.EnableLunaro\n"
                           "orientation landscape-left\n"
                           "frames 1\n");
    options.record = (dir / "out.mp4").string();
    options.logFile = (dir / "log.jsonl").string();
    options.dataDir = (dir / "data").string();
    options.sourceDir = project.string();
    options.scene = (project / "scenes/main.json").string();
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
    app::live::PlayOptions options;
    options.video = clip;
    // 100 frames asked of a 36-frame clip; the line after is never reached.
    options.script = write("long.script", "frames 100\ninvoke /Controller#ManagerEtiquetas.EnableLunaro\n");
    options.logFile = (dir / "log.jsonl").string();
    options.dataDir = (dir / "data").string();
    options.sourceDir = project.string();
    options.scene = (project / "scenes/main.json").string();
    options.progress = false;

    std::ostringstream out, err;
    app::live::PlayReport report;
    ASSERT_EQ(app::live::runPlay(options, out, err, &report), 0) << err.str();
    EXPECT_EQ(report.framesPlayed, kClipFrames);
    EXPECT_EQ(read(options.logFile).find("Registrar: Lunaro_Tinto"), std::string::npos);
}

}  // namespace
#endif
