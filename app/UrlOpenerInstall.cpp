// Web links in scripted runs: the world gets an opener that records each
// accepted address instead of starting a browser. Live runs keep the
// desktop's browser (components fall back to it when no opener is installed).
#include "app/ServiceInstallers.h"
#include "ui/UrlLaunchRecord.h"

namespace {
[[maybe_unused]] const bool registered =
    app::addServiceInstaller("url-opener", [](engine::World& world, const app::RunOptions& options) {
        if (options.mode == app::RunMode::Scripted) UrlLaunchRecord::install(world);
    });
}  // namespace
