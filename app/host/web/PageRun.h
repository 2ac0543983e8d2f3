// The app in a browser page: the runner's world on the site's data, one
// world frame per animation frame (the page's frame callback; it never
// blocks), the drawn frame shown on the page's canvas, the log's JSON lines
// on the console. Made by the page's main() (PageMain.cpp).
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "app/Runner.h"
#include "app/Script.h"

namespace app::web {

struct PageOptions {
    std::string dataRoot = "/quelvaro";  // the site's data in the module's file system
    std::string storedRoot = "/stored";  // the folder the page keeps in IndexedDB
    std::string script;                  // a runner script of the site (?script=NAME), or none
    bool mute = false;                   // ?mute
};

class PageRun {
public:
    PageRun(PageOptions options, std::ostream& out, std::ostream& err);
    // Loads the script and the start-up scene; "" or why the page cannot run.
    std::string start();
    // One animation frame: a world frame, and the picture onto the canvas.
    void frame();

private:
    void show(engine::World& world);

    PageOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    Script script_;
    std::unique_ptr<Runner> runner_;
};

}  // namespace app::web
