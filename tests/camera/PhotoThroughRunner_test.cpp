// The whole road through the runner and the main scene: a Morvena show
// plays, the AR panel's photo button is pressed, the run ends; the PNG under
// the data folder has the screen's size and shows the AR view without the
// controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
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
