#include "engine/host/EngineHost.h"

#include <atomic>
#include <deque>

namespace engine::host {
namespace {

// Every host installed stays for the process: the GL surface it opened and
// the stores it handed out may be used until exit.
std::deque<EngineHost>& installedHosts() {
    static std::deque<EngineHost>& hosts = *new std::deque<EngineHost>;
    return hosts;
}

std::atomic<const EngineHost*> gInstalled{nullptr};

}  // namespace

void install(EngineHost host) {
    installedHosts().push_back(std::move(host));
    gInstalled.store(&installedHosts().back(), std::memory_order_release);
}

const EngineHost& current() {
    if (const EngineHost* host = gInstalled.load(std::memory_order_acquire)) return *host;
    // Made once, whichever thread asks first.
    static const EngineHost& built = *new EngineHost(buildHost());
    return built;
}

}  // namespace engine::host
