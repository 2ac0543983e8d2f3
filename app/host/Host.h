// The machine the app runs on, chosen once per process at start-up: the
// desktop (app/host/desktop/DesktopHost.cpp) or a browser page
// (app/host/web/). It holds everything that differs between the two, so
// that no installer or loop asks which machine it is on:
//   - the engine's part (GL surface, file store, tasks, font: EngineHost),
//   - the live run's sources and outputs (camera, video file, speakers,
//     window) and the driver of its frame loop,
//   - the backends of live worlds' device services (light sensor,
//     permissions, web links, what happens to a saved photo).
// Scripted runs (the runner, the scenario tests) use the scripted backends
// whatever the host; only live runs ask the host.
//
// main() installs its host before anything else (install() installs the
// engine's part too); a program that installs none (the tests) gets its
// build's own, buildHost(). Read on the main thread; never changed after
// the first world is made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/host/AudioOutput.h"
#include "engine/host/EngineHost.h"
#include "platform/weblink/UrlOpener.h"

namespace tracking {
class FrameSource;  // platform/tracking/live/FrameSource.h
}
namespace lightsensor {
class LuxSource;
}
namespace permissions {
class PermissionService;
}

namespace app::live {
class LiveWindow;
}

namespace app::host {

class LoopDriver;

struct Host {
    engine::host::EngineHost engine;

    // The live run's picture: a camera by number, a video file by path.
    // nullptr with the reason in `error` ("camera 0: cannot be opened").
    std::function<std::unique_ptr<tracking::FrameSource>(int index, std::string& error)> openCamera;
    std::function<std::unique_ptr<tracking::FrameSource>(const std::string& path, std::string& error)> openVideo;
    // The speakers, not yet opened (AudioOutput::open says whether there are any).
    std::function<std::unique_ptr<engine::host::AudioOutput>()> makeAudioOutput;
    // The app's window (the desktop's SDL window; a page's canvas), and
    // whether one can be had here: "" or why not (no display).
    std::function<std::unique_ptr<live::LiveWindow>(const std::string& title)> makeWindow;
    std::function<std::string()> checkDisplay;
    // Runs the live run's frames: a loop on the desktop, the page's frame callbacks in a browser.
    std::function<std::unique_ptr<LoopDriver>()> makeLoopDriver;

    // Device services of live worlds. The light sensor, or nullptr when the
    // machine has none (the run then warns once, as a phone without one).
    std::function<std::shared_ptr<lightsensor::LuxSource>()> findLightSensor;
    std::function<std::shared_ptr<permissions::PermissionService>()> makePermissions;
    // Starts what opens a web address (the desktop's xdg-open; a new tab).
    weblink::UrlOpener::Launcher openUrl;
    // Called once for each photo the gallery has written, with its file's
    // path (a page offers it as a download); empty: the file is the photo.
    std::function<void(const std::string& file)> photoSaved;
    // The folder the photo album goes in when the user's own app runs (no
    // data folder given): the desktop's pictures folder, a page's own folder.
    std::function<std::string()> picturesFolder;
};

// The host of this build's target (defined in app/host/desktop/ or app/host/web/).
Host buildHost();

// Installs the process's host and its engine part; before the first world.
void install(Host host);
// The installed host, else buildHost() (made at the first call, from any thread).
const Host& current();

}  // namespace app::host
