// Puts the scripted tracking engine into every scripted world; the live
// backend (video recognition) installs itself for live worlds.
#include "app/ServiceBackends.h"
#include "app/ServiceInstallers.h"

namespace app {

void installTracking(engine::World& world, const RunOptions& options) {
    if (const auto& install = serviceBackends(options.mode).tracking) install(world);
}

}  // namespace app
