#include "app/host/Host.h"

#include <atomic>
#include <deque>

namespace app::host {
namespace {

// Every host installed stays for the process, as the engine's part does.
std::deque<Host>& installedHosts() {
    static std::deque<Host>& hosts = *new std::deque<Host>;
    return hosts;
}

std::atomic<const Host*> gInstalled{nullptr};

}  // namespace

void install(Host host) {
    engine::host::install(host.engine);
    installedHosts().push_back(std::move(host));
    gInstalled.store(&installedHosts().back(), std::memory_order_release);
}

const Host& current() {
    if (const Host* host = gInstalled.load(std::memory_order_acquire)) return *host;
    static const Host& built = *new Host(buildHost());
    return built;
}

}  // namespace app::host
