// What the engine asks of the machine it runs on, chosen once per process:
// the GL surface frames are drawn on, the store lasting files are written
// through, how parallel jobs run, and the font file texts are drawn in.
// Two hosts fill it: the desktop (engine/host/desktop/) and the browser
// (engine/host/web/); the build compiles the one for its target.
//
// The program's start-up installs its host before it makes any world (the
// app's host, app::host::install, does it); a program that installs none
// (tests, benchmarks, tools) gets its build's own host, buildHost(). The
// host is read from any thread once installed and never changes after the
// first world is made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/host/FileStore.h"
#include "engine/host/GlSurface.h"
#include "engine/host/TaskRunner.h"

namespace engine::host {

struct EngineHost {
    std::string name;  // "desktop", "web": for reports
    // Opens the process's GL surface, at the first frame drawn; nullptr with
    // the reason in `error` ("no EGL display: ...", "no WebGL 2 context").
    std::function<std::unique_ptr<GlSurface>(std::string& error)> openGlSurface;
    std::shared_ptr<FileStore> files;
    std::shared_ptr<TaskRunner> tasks;
    // Whether services may start threads of their own (a page has none).
    bool hasThreads = true;
    // The TrueType font of the app's texts (the desktop's DejaVu Sans of
    // fonts-dejavu-core; a page's copy of it in the site's data).
    std::string fontPath;
};

// The host of this build's target, with nothing chosen at run time
// (defined in engine/host/desktop/ or engine/host/web/).
EngineHost buildHost();

// Installs the process's host; before the first world is made.
void install(EngineHost host);
// The installed host, else buildHost() (made at the first call, from any thread).
const EngineHost& current();

}  // namespace engine::host
