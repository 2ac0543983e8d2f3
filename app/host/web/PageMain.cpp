// The browser page's program: reads the page's options from its arguments
// (web/quelvaro-page.js passes the URL's), starts the app and hands its
// frames to the page's animation-frame callback.
#include <emscripten.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "app/host/web/PageRun.h"

namespace {

std::unique_ptr<app::web::PageRun> gRun;

void onAnimationFrame() { gRun->frame(); }

}  // namespace

int main(int argc, char** argv) {
    app::web::PageOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--script" && i + 1 < argc) options.script = argv[++i];
        else if (arg == "--mute") options.mute = true;
    }
    gRun = std::make_unique<app::web::PageRun>(options, std::cout, std::cerr);
    if (std::string why = gRun->start(); !why.empty()) {
        EM_ASM({ Module.quelvaroFail(UTF8ToString($0)); }, why.c_str());
        return 2;
    }
    // Called from the page's requestAnimationFrame; main returns at once.
    emscripten_set_main_loop(onAnimationFrame, 0, false);
    return 0;
}
