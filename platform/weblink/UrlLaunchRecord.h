// The recording backend of the web-link service: installed, it gives the
// world a UrlOpener whose launcher records each address instead of starting a
// program. Tests and scripted runs install it; the live app installs the
// desktop's browser.
#pragma once

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace weblink {

class UrlLaunchRecord {
public:
    // Addresses that passed the opener's checks and were handed to the launcher, in order.
    std::vector<std::string> opened;

    // Installs the record and the recording opener into `world`; returns the record.
    static UrlLaunchRecord& install(engine::World& world);
};

}  // namespace weblink
