// The browser page's program: the live app on the page's camera, with the
// page's options (web/quelvaro-page.js passes the URL's as arguments:
// --script NAME, --mute), its canvas as the window and its animation frames
// as the loop. main() returns once the run is started; the page runs it on.
#include <emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/host/Host.h"
#include "app/host/web/SiteLayout.h"
#include "app/live/LiveLoop.h"

namespace {

std::unique_ptr<app::live::LiveLoop> gRun;

void fail(const std::string& why) { EM_ASM({ Module.quelvaroFail(UTF8ToString($0)); }, why.c_str()); }

}  // namespace

// The page came back from the background (web/quelvaro-page.js paused the
// loop meanwhile): the time away does not move the world's clock.
extern "C" EMSCRIPTEN_KEEPALIVE void quelvaro_page_shown() {
    if (gRun) gRun->skipPause();
}

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    app::live::PlayOptions options;
    options.camera = 0;
    options.window = true;
    options.progress = false;
    options.sourceDir = app::web::kDataRoot;
    options.labelOptions = app::web::labelOptions();
    options.dataDir = std::string(app::web::kStoredRoot) + "/data";
    options.picturesDir = std::string(app::web::kStoredRoot) + "/pictures";
    const int width = EM_ASM_INT({ return Module.quelvaroCanvasSize()[0]; });
    const int height = EM_ASM_INT({ return Module.quelvaroCanvasSize()[1]; });
    if (width > 0 && height > 0) options.canvasSize = {width, height};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" && i + 1 < argc) {
            const std::string name = argv[++i];
            // A script of the site, by its name only.
            if (name.find('/') != std::string::npos || name.starts_with(".")) {
                fail("?script= names a script of the site's scripts folder: " + name);
                return 2;
            }
            options.script = (fs::path(app::web::kDataRoot) / "scripts" / name).string();
        } else if (arg == "--mute") {
            options.mute = true;
        }
    }
    std::error_code ec;
    fs::create_directories(options.dataDir, ec);
    fs::create_directories(options.picturesDir, ec);
    app::host::install(app::host::buildHost());
    gRun = std::make_unique<app::live::LiveLoop>(options, std::cout, std::cerr);
    if (!gRun->start()) {
        fail("The app cannot start: see the console for why.");
        return 2;
    }
    app::host::current().makeLoopDriver()->run(*gRun, [] {
        const int code = gRun->finish();
        EM_ASM({ Module.quelvaroEnded($0); }, code);
    });
    return 0;
}
