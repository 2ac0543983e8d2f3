// Platform services (tracking engine, tween service, gallery, permissions,
// light sensor, frames, web links) are put into a world by one installer per
// feature, each in its own file; installServices() runs them all, in the
// order below, when the runner or the live app makes a world.
#pragma once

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
    std::string picturesDir; // non-empty: the device's camera folder (/sdcard/DCIM) is kept here
    std::string sourceDir;   // where scenes/ and assets/ are
};

void installDeviceServices(engine::World& world, const RunOptions& options);  // PlatformInstall.cpp
void installFrameService(engine::World& world, const RunOptions& options);    // CameraInstall.cpp
void installTracking(engine::World& world, const RunOptions& options);        // TrackingInstall.cpp
void installTween(engine::World& world, const RunOptions& options);           // TweenInstall.cpp
void installUrlOpener(engine::World& world, const RunOptions& options);       // UrlOpenerInstall.cpp

void installServices(engine::World& world, const RunOptions& options);

// Work a service finishes when a run ends, while the log still has its
// outputs (the gallery's last saves and their errors); the runner runs them
// before its world goes.
void finishDeviceServices(engine::World& world);  // PlatformInstall.cpp

void finishServices(engine::World& world);

}  // namespace app
