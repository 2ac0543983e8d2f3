#include "app/host/Host.h"

#include <optional>

namespace app::host {
namespace {

std::optional<Host>& installed() {
    static std::optional<Host>& host = *new std::optional<Host>;
    return host;
}

}  // namespace

void install(Host host) {
    engine::host::install(host.engine);
    installed() = std::move(host);
}

const Host& current() {
    std::optional<Host>& host = installed();
    if (!host) host = buildHost();
    return *host;
}

}  // namespace app::host
