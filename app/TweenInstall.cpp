// Puts the tween service into every world the runner or the live app makes.
#include "app/ServiceInstallers.h"
#include "platform/tween/TweenService.h"

namespace {
[[maybe_unused]] const bool registered = app::addServiceInstaller(
    "tween", [](engine::World& world, const app::RunOptions&) { tween::TweenService::install(world); });
}  // namespace
