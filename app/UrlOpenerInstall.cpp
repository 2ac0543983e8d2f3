// Web links: scripted runs get an opener that records each accepted address
// instead of starting a browser; live runs get the desktop's browser.
#include <memory>

#include "app/ServiceInstallers.h"
#include "engine/World.h"
#include "platform/weblink/UrlLaunchRecord.h"
#include "platform/weblink/UrlOpener.h"

namespace app {

void installUrlOpener(engine::World& world, const RunOptions& options) {
    if (options.mode == RunMode::Scripted)
        weblink::UrlLaunchRecord::install(world);
    else
        world.setService(std::make_shared<weblink::UrlOpener>());
}

}  // namespace app
