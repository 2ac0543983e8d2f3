// Start-once across runs: the home panel's scan button shows the tutorial on
// the first run with a data folder and the selection panel on every later
// run with the same folder, because "primeravez" is kept on disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/Runner.h"

namespace fs = std::filesystem;

namespace {

struct StartOnceRunsTest : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("quelvaro-startonce-runs-" + std::to_string(::getpid()));
    fs::path script = dir / "scan.script";

    StartOnceRunsTest() {
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(script) << "frames 2\nclick /UI/Home/Scan\nframes 2\nget /UI#ControllerUI.currentPanel\n";
    }
    ~StartOnceRunsTest() override { fs::remove_all(dir); }

    // The panel shown after pressing scan in a fresh run on the data folder.
    std::string panelAfterScan() {
        app::RunnerOptions options;
        options.scene = (fs::path(app::projectSourceDir()) / "scenes/main.json").string();
        options.dataDir = (dir / "data").string();
        std::ostringstream out, err;
        EXPECT_EQ(app::runScriptFile(options, script.string(), out, err), 0) << err.str();
        const std::string text = out.str();
        const std::string key = "\"get\":\"/UI#ControllerUI.currentPanel\",\"value\":";
        const auto at = text.rfind(key);
        return at == std::string::npos ? "no panel in:\n" + text : text.substr(at + key.size(), 1);
    }
};

TEST_F(StartOnceRunsTest, TheTutorialShowsOnTheFirstRunOnlyAndTheSettingStaysOnDisk) {
    EXPECT_EQ(panelAfterScan(), "3") << "first run: the tutorial";
    EXPECT_TRUE(fs::exists(dir / "data/persistent/settings.json"));
    EXPECT_EQ(panelAfterScan(), "1") << "second run: the selection panel";
    EXPECT_EQ(panelAfterScan(), "1") << "the setting is never set back";
}

}  // namespace
