/*
 * Runs the live app on a demo clip with everything it writes kept under one output folder. The
 * clip and the folder are settled first, then leftovers of an earlier demo are removed, and only
 * then does runPlay start with the options filled in here. What it reports back is printed as a
 * list of results.
 */
#include "app/live/DemoRun.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/Runner.h"
#include "app/live/LiveLoop.h"

namespace app::live {
namespace fs = std::filesystem;

// The first match wins, in the order the folders are pushed. File tests use an error code, so an
// unreadable folder counts as having no clip instead of throwing.
std::string findDemoClip(const std::string& dataFolder) {
    std::error_code ec;
    // An explicit clip is returned without a look at the disk, so a wrong path fails later, when
    // the video is opened.
    if (const char* clip = std::getenv("QUELVARO_DEMO_CLIP"); clip && *clip) return clip;
    std::vector<fs::path> folders{dataFolder};
    // Test programs run with the source tree as their data folder; the clip
    // is in the build tree's one (or $QUELVARO_BINARY_DIR's).
    if (const fs::path self = fs::read_symlink("/proc/self/exe", ec); !ec) folders.push_back(dataFolderBeside(self));
    if (const char* dir = std::getenv("QUELVARO_BINARY_DIR"); dir && *dir) folders.emplace_back(dir);
    for (const fs::path& folder : folders) {
        const fs::path clip = folder / "demo/demo_clip.mp4";
        if (fs::is_regular_file(clip, ec)) return clip.string();
    }
    return {};
}

int runDemo(const DemoOptions& options, std::ostream& out, std::ostream& err) {
    const fs::path sourceDir = options.sourceDir.empty() ? projectSourceDir() : options.sourceDir;
    const std::string clip = options.clip.empty() ? findDemoClip(sourceDir.string()) : options.clip;
    if (clip.empty()) {
        err << "demo: the demo clip is missing from " << (sourceDir / "demo").string()
            << "; build it with: cmake --build BUILD_DIR --target demo_clip\n";
        return 2;
    }
    const fs::path outDir(options.outDir);
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // This test decides, not the error from create_directories: a folder that already exists is
    // fine, while a plain file of that name is not.
    if (!fs::is_directory(outDir, ec)) {
        err << "demo: cannot make the output folder " << outDir.string() << "\n";
        return 2;
    }
    // A fresh app every time: the start-once tutorial and earlier photos of a
    // previous demo are cleared (only the app's own folders are touched).
    const fs::path dataDir = outDir / "data";
    // Must come before runPlay, which uses the same data folder. A folder that isn't there is no
    // error, so a first run passes through.
    fs::remove_all(dataDir / "persistent", ec);
    fs::remove_all(dataDir / "sdcard/DCIM/Quelvaro", ec);

    PlayOptions play;
    play.video = clip;
    play.script = (sourceDir / "scripts/demo-live.script").string();
    play.record = (outDir / "demo.mp4").string();
    play.logFile = (outDir / "log.jsonl").string();
    play.dataDir = dataDir.string();
    play.sourceDir = sourceDir.string();
    play.window = options.window;
    play.readableView = options.readableView;
    play.verbose = options.verbose;
    PlayReport report;
    out << "demo: playing " << clip << " (" << "scripts/demo-live.script)\n";
    out.flush();
    const int code = runPlay(play, out, err, &report);
    // The report is filled only when the run succeeds, so the lines below must not be reached
    // after a failure.
    if (code != 0) return code;
    out << "video: " << play.record << " (" << report.framesRecorded << " frames)\n";
    out << "log:   " << play.logFile << "\n";
    if (report.photos.empty()) out << "photo: none was taken (see the log)\n";
    for (const std::string& photo : report.photos) out << "photo: " << photo << "\n";
    return 0;
}

}  // namespace app::live
