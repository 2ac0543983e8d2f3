// Web links in scripted runs: the world gets an opener that records each
// accepted address instead of starting a browser. Live runs keep the
// desktop's browser (components fall back to it when no opener is installed).
#include "app/ServiceInstallers.h"
#include "ui/UrlLaunchRecord.h"

namespace app {

void installUrlOpener(engine::World& world, const RunOptions& options) {
    if (options.mode == RunMode::Scripted) UrlLaunchRecord::install(world);
}

}  // namespace app
