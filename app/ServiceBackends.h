// What the device services of a world are made of, chosen once for the
// world from its run mode: a scripted run (the runner, the scenario tests)
// gets the scripted backends, whatever the machine; a live run gets the
// machine's, as its host (app/host/Host.h) gives them. The installers use
// the chosen backends and never ask which mode or machine they are in.
#pragma once

#include <functional>
#include <memory>

#include "app/ServiceInstallers.h"

namespace engine {
class JavaBridge;
class World;
}  // namespace engine

namespace permissions {
class PermissionService;
}

namespace app {

struct ServiceBackends {
    // The light sensor: a scripted one (the `lux` command), or the machine's
    // registered on the bridge (a machine without one says so once).
    std::function<void(engine::World&, engine::JavaBridge&)> lightSensor;
    std::function<std::shared_ptr<permissions::PermissionService>()> permissions;
    // The web-link service: a record of the addresses, or the machine's opener.
    std::function<void(engine::World&)> urlOpener;
    // The tracking engine; empty when the run brings its own (the live
    // loop's recogniser on its video).
    std::function<void(engine::World&)> tracking;
    // Saves are waited for at a fixed point of each frame, so a scripted
    // run always writes the same log; a live run never waits for the disk.
    bool savesAtFixedPoint = false;
};

const ServiceBackends& serviceBackends(RunMode mode);

}  // namespace app
