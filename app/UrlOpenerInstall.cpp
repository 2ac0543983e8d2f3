// Web links: scripted runs get an opener that records each accepted address
// instead of starting a browser; live runs get the machine's (ServiceBackends.h).
#include "app/ServiceBackends.h"
#include "app/ServiceInstallers.h"

namespace app {

void installUrlOpener(engine::World& world, const RunOptions& options) { serviceBackends(options.mode).urlOpener(world); }

}  // namespace app
