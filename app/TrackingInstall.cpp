// Puts the scripted tracking engine into every scripted world; the live
// backend (video recognition) installs itself for live worlds.
#include <memory>

#include "app/ServiceInstallers.h"
#include "platform/tracking/ScriptedTracking.h"
#include "platform/tracking/TrackingEngine.h"

namespace app {

void installTracking(engine::World& world, const RunOptions& options) {
    if (options.mode != RunMode::Scripted) return;
    tracking::TrackingEngine::install(world, std::make_unique<tracking::ScriptedTracking>());
}

}  // namespace app
