// The whole road through the runner and the main scene: a Morvena show
// plays, the AR panel's photo button is pressed, the run ends; the PNG under
// the data folder has the screen's size and shows the AR view without the
// controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/render/PngFile.h"

namespace fs = std::filesystem;

TEST(PhotoThroughRunner, PressDuringTheShowLeavesTheArViewAsPng) {
    const fs::path dataDir = fs::temp_directory_path() / ("quelvaro-photo-runner-" + std::to_string(::getpid()));
    fs::remove_all(dataDir);
    const char* text =
        "frames 1\n"
        "invoke /UI#ControllerUI.SelectMorvenaName Vospel\n"
        "camera 64 48 10 200 30\n"
        "tracking started\n"
        "orientation landscape-left\n"
        "screen 320 180\n"
        "pose /Labels/Morvena_Vospel 0 -0.08 0.45 -25 0 0\n"
        "status /Labels/Morvena_Vospel detected\n"
        "wait 3\n"
        "click /UI/App/panel4/PhotoButton\n"
        "frames 2\n";
    std::vector<app::ScriptError> errors;
    app::Script script = app::Script::parse(text, errors);
    for (const auto& e : script.check()) errors.push_back(e);
    ASSERT_TRUE(errors.empty()) << errors[0].message;
    std::ostringstream out, err;
    {
        app::RunnerOptions options;
        options.scene = (std::filesystem::path(app::projectSourceDir()) / "scenes/main.json").string();
        options.dataDir = dataDir.string();
        options.clock = {2026, 6, 1, 9, 8, 7};
        app::Runner runner(options, out, err);
        ASSERT_TRUE(runner.start()) << err.str();
        runner.execute(script);
    }  // the world ends: the gallery finishes its writes
    // Pressed 3 s after the start of the run.
    const fs::path photo = dataDir / "sdcard/DCIM/Quelvaro/Screenshot_2026-06-01-090810.png";
    ASSERT_TRUE(fs::exists(photo)) << out.str();
    engine::Image image;
    ASSERT_EQ(engine::PngFile::load(photo.string(), image), "");
    EXPECT_EQ(image.width, 320);
    EXPECT_EQ(image.height, 180);
    // Where the photo button is drawn on screen the camera image shows instead.
    const std::uint8_t* p = image.pixel(264, 167);
    EXPECT_EQ(p[0], 10);
    EXPECT_EQ(p[1], 200);
    EXPECT_EQ(p[2], 30);
    EXPECT_EQ(out.str().find("\"level\":\"error\""), std::string::npos) << out.str();
    fs::remove_all(dataDir);
}

// A save that fails is logged at a fixed point of a scripted run, the frame
// after the press, so two runs write the same log; a press in the run's last
// frame is still reported before the run ends.
TEST(PhotoThroughRunner, AFailedSaveIsLoggedTheFrameAfterThePressAndBeforeTheRunEnds) {
    const fs::path dataDir = fs::temp_directory_path() / ("quelvaro-photo-fail-" + std::to_string(::getpid()));
    const char* text =
        "camera 8 6 40 60 80\n"
        "permission granted\n"
        "frames 3\n"
        "click /Ui/panel4/PhotoButton\n"
        "frames 20\n"  // the controls are back after 1.5 s
        "click /Ui/panel4/PhotoButton\n"
        "frames 2\n";  // a click is a tap: down, then up and the press
    std::vector<app::ScriptError> errors;
    app::Script script = app::Script::parse(text, errors);
    ASSERT_TRUE(errors.empty() && script.check().empty());
    auto run = [&] {
        // Neither the picture folder (it takes no files) nor the fallback (a file is in its place) can be had.
        fs::remove_all(dataDir);
        fs::create_directories(dataDir / "sdcard/DCIM");
        fs::create_directory_symlink("/sys", dataDir / "sdcard/DCIM/Quelvaro");
        std::ofstream(dataDir / "persistent") << "in the way";
        std::ostringstream out, err;
        {
            app::RunnerOptions options;
            options.scene = (fs::path(app::projectSourceDir()) / "tests/scenarios/scenes/light_matching.json").string();
            options.dataDir = dataDir.string();
            options.frameRate = 10;
            options.clock = {2026, 2, 3, 4, 5, 6};
            app::Runner runner(options, out, err);
            EXPECT_TRUE(runner.start()) << err.str();
            runner.execute(script);
        }
        fs::remove_all(dataDir);
        return out.str();
    };
    const std::string log = run();
    EXPECT_EQ(run(), log);
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"level\":\"error\"") != std::string::npos) lines.push_back(line);
    const std::string folder = "cannot save /sdcard/DCIM/Quelvaro/Screenshot_2026-02-03-040506.png: Permission denied; "
                               "saving it in the persistent data folder instead";
    auto fallback = [&](const char* time) {
        return "gallery: cannot save " + dataDir.string() + "/persistent/Screenshot_2026-02-03-" + time +
               ".png: cannot make the folder " + dataDir.string() + "/persistent: ";
    };
    ASSERT_EQ(lines.size(), 4u) << log;
    EXPECT_NE(lines[0].find("{\"frame\":5,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(folder), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("{\"frame\":6,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[1].find(fallback("040506")), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("{\"frame\":25,"), std::string::npos) << lines[2];
    EXPECT_NE(lines[3].find("{\"frame\":25,"), std::string::npos) << lines[3];  // after the last frame
    EXPECT_NE(lines[3].find(fallback("040508")), std::string::npos) << lines[3];
}
