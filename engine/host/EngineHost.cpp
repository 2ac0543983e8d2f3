#include "engine/host/EngineHost.h"

#include <optional>

namespace engine::host {
namespace {

// Kept for the process: the GL surface it opens and the stores it hands out
// may be used until exit.
std::optional<EngineHost>& installed() {
    static std::optional<EngineHost>& host = *new std::optional<EngineHost>;
    return host;
}

}  // namespace

void install(EngineHost host) { installed() = std::move(host); }

const EngineHost& current() {
    std::optional<EngineHost>& host = installed();
    if (!host) host = buildHost();
    return *host;
}

}  // namespace engine::host
