/*
 * Runs each feature's installer in a fixed order on the same world and options, and hands
 * end-of-run work to the device services.
 */
#include "app/ServiceInstallers.h"

namespace app {

void installServices(engine::World& world, const RunOptions& options) {
    installDeviceServices(world, options);
    installFrameService(world, options);
    installTracking(world, options);
    installTween(world, options);
    installUrlOpener(world, options);
}

void finishServices(engine::World& world) { finishDeviceServices(world); }

}  // namespace app
