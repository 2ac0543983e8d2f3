// The engine's desktop host: EGL surfaceless, POSIX files, threads, and
// DejaVu Sans from Debian's fonts-dejavu-core.
#include <memory>

#include "engine/host/EngineHost.h"
#include "engine/host/desktop/EglSurface.h"
#include "engine/host/desktop/PosixFileStore.h"
#include "engine/host/desktop/ThreadTasks.h"

namespace engine::host {

EngineHost buildHost() {
    EngineHost host;
    host.name = "desktop";
    host.openGlSurface = [](std::string& error) { return EglSurface::open(error); };
    host.files = std::make_shared<PosixFileStore>();
    host.tasks = std::make_shared<ThreadTasks>();
    host.fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return host;
}

}  // namespace engine::host
