// Puts the tween service into every world the runner or the live app makes.
#include "app/ServiceInstallers.h"
#include "platform/tween/TweenService.h"

namespace app {

void installTween(engine::World& world, const RunOptions&) { tween::TweenService::install(world); }

}  // namespace app
