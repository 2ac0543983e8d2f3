// Platform services (tracking engine, tween service, gallery, permissions,
// light sensor) are put into a world by installers that each service's
// feature registers from its own file; the runner and the live app run them
// all when they make a world.
#pragma once

#include <functional>
#include <string>

namespace engine {
class World;
}

namespace app {

enum class RunMode {
    Scripted,  // the runner and tests: scripted backends, virtual clock
    Live,      // video or camera: real backends, machine clock
};

struct RunOptions {
    RunMode mode = RunMode::Scripted;
    std::string dataDir;     // <dataDir>/persistent, <dataDir>/sdcard
    std::string sourceDir;   // where scenes/ and assets/ are
};

using ServiceInstaller = std::function<void(engine::World&, const RunOptions&)>;

// Registers an installer (from a static initialiser); they run in name order.
bool addServiceInstaller(std::string name, ServiceInstaller installer);
void installServices(engine::World& world, const RunOptions& options);

// Work a service finishes when a run ends, while the log still has its
// outputs (the gallery's last saves and their errors). Registered like the
// installers; the runner runs them in name order before its world goes.
using ServiceFinisher = std::function<void(engine::World&)>;
bool addServiceFinisher(std::string name, ServiceFinisher finisher);
void finishServices(engine::World& world);

}  // namespace app
