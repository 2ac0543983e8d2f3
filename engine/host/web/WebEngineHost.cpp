// The engine's browser host: WebGL 2 on the page's canvas, the in-memory
// file system persisted to IndexedDB, jobs one after another (the page has
// no threads), and the site's copy of DejaVu Sans.
#include <memory>

#include "engine/host/EngineHost.h"
#include "engine/host/web/WebFileStore.h"
#include "engine/host/web/WebGlSurface.h"

namespace engine::host {

// Where the page's program finds the site's data in its file system.
inline constexpr const char* kWebFontPath = "/quelvaro/fonts/DejaVuSans.ttf";

EngineHost buildHost() {
    EngineHost host;
    host.name = "web";
    host.openGlSurface = [](std::string& error) { return WebGlSurface::open("#gl", error); };
    host.files = std::make_shared<WebFileStore>();
    host.tasks = std::make_shared<SerialTasks>();
    host.hasThreads = false;
    host.fontPath = kWebFontPath;
    return host;
}

}  // namespace engine::host
