// `quelvaro play` refuses bad input with exit code 2 and a message naming
// what is wrong, before any world is made.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Runner.h"
#include "app/live/LiveLoop.h"

namespace fs = std::filesystem;

namespace {

struct PlayInputCase {
    const char* what;
    app::live::PlayOptions options;
    std::string message;  // expected in the error output
};

TEST(PlayInput, BadInputExitsWith2AndNamesTheProblem) {
    const fs::path dir = fs::temp_directory_path() / "play_input_test";
    fs::remove_all(dir);
    fs::create_directories(dir / "empty_project");
    std::ofstream(dir / "notavideo.mp4") << "this is text, not a video\n";
    const std::string missing = (dir / "absent.mp4").string();
    const std::string text = (dir / "notavideo.mp4").string();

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
    app::live::PlayOptions both = video(missing);
    both.camera = 0;
    app::live::PlayOptions noLabels = video(text);
    noLabels.sourceDir = (dir / "empty_project").string();
    app::live::PlayOptions badScript = video(text);
    badScript.script = (dir / "absent.script").string();

    const PlayInputCase cases[] = {
        {"no source", {}, "give exactly one of --video FILE or --camera N"},
        {"both sources", both, "give exactly one of --video FILE or --camera N"},
        {"missing video", video(missing), "video " + missing + ": no such file"},
        {"unreadable video", video(text), "video " + text + ": cannot be opened"},
        {"camera that is not there", camera(97), "camera 97: cannot be opened"},
        {"negative camera", camera(-1), "camera -1: not a camera number"},
        {"missing labels folder", noLabels,
         "labels folder " + (dir / "empty_project/assets/labels").string() + " does not exist"},
        {"missing script", badScript, (dir / "absent.script").string() + ": cannot open the script"},
    };
    for (const PlayInputCase& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(app::live::runPlay(c.options, out, err), 2) << c.what;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.what << ": " << err.str();
        EXPECT_EQ(out.str(), "") << c.what;
    }
    fs::remove_all(dir);
}

}  // namespace
#endif
