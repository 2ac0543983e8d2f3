// The runner's views of the drawn frames: --frames-out writes every Nth frame
// as a PNG of the screen's size, `screenshot FILE` writes the screen now, and
// a frame folder that cannot be made stops the run with a message naming it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "app/Script.h"
#include "engine/render/PngFile.h"

namespace fs = std::filesystem;

namespace {

// Reports a mistake in a test's script text as a failure here instead of letting it show up later
// as missing output.
app::Script parse(const std::string& text) {
    std::vector<app::ScriptError> errors;
    app::Script script = app::Script::parse(text, errors);
    EXPECT_TRUE(errors.empty());
    return script;
}

struct FrameOutputTest : ::testing::Test {
    // The process id keeps test processes that run at the same time out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("quelvaro-frame-output-" + std::to_string(::getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    app::RunnerOptions options() {
        app::RunnerOptions o;
        o.scene = (fs::path(app::projectSourceDir()) / "tests/scenarios/scenes/light_matching.json").string();
        o.dataDir = (dir / "data").string();
        return o;
    }
};

}  // namespace

TEST_F(FrameOutputTest, EveryNthFrameAndScreenshotsAreWrittenAtScreenSize) {
    app::RunnerOptions o = options();
    o.framesOut = (dir / "frames").string();
    // Counting starts with frame 1, so every second frame means 1, 3 and 5 of the five drawn, and
    // frame 2 leaves no file.
    o.framesEvery = 2;
    std::ostringstream out, err;
    {
        // The runner lives in an inner block, so it is destroyed before the files are checked.
        app::Runner runner(o, out, err);
        ASSERT_TRUE(runner.start()) << err.str();
        const std::string shot = (dir / "shots/one.png").string();
        // The screen size is set before any frame is drawn, so the screenshot has to come out at
        // 64 by 96.
        runner.execute(parse("screen 64 96\nframes 5\nscreenshot " + shot + "\n"));
    }
    for (const char* name : {"frame-000001.png", "frame-000003.png", "frame-000005.png"})
        EXPECT_TRUE(fs::exists(dir / "frames" / name)) << name;
    EXPECT_FALSE(fs::exists(dir / "frames/frame-000002.png"));
    engine::Image shot;
    // load returns an error text, which is empty on success.
    ASSERT_EQ(engine::PngFile::load((dir / "shots/one.png").string(), shot), "");
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 96);
}

TEST_F(FrameOutputTest, AFrameFolderThatCannotBeMadeStopsTheRun) {
    // A plain file stands where the parent folder would have to be, so "taken/frames" cannot be
    // created. The temporary stream closes at the end of this statement.
    std::ofstream(dir / "taken") << "a file";
    app::RunnerOptions o = options();
    o.framesOut = (dir / "taken/frames").string();
    std::ostringstream out, err;
    app::Runner runner(o, out, err);
    EXPECT_FALSE(runner.start());
    EXPECT_NE(err.str().find("taken/frames"), std::string::npos) << err.str();
}
