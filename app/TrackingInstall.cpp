// Puts the scripted tracking engine into every scripted world; the live
// backend (video recognition) installs itself for live worlds.
#include <memory>

#include "app/ServiceInstallers.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

namespace {

[[maybe_unused]] const bool kInstalled = app::addServiceInstaller(
    "tracking", [](engine::World& world, const app::RunOptions& options) {
        if (options.mode != app::RunMode::Scripted) return;
        tracking::TrackingEngine::install(world, std::make_unique<tracking::ScriptedTracking>());
    });

}  // namespace
