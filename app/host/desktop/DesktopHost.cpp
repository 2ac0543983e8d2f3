// The app's desktop host: FFmpeg's libraries for video files, Video4Linux2 for cameras, SDL2
// for the speakers and the window, a blocking loop, the machine's IIO light
// sensor if it has one, xdg-open for web links, and the user's pictures
// folder for the album.
#include <memory>

#include "app/host/Host.h"
#include "app/host/desktop/DesktopLoop.h"
#include "platform/lightsensor/LightSensorPlugin.h"
#include "platform/permissions/PermissionService.h"
#ifdef QUELVARO_HAS_LIVE
#include "app/host/desktop/Speakers.h"
#include "app/live/PicturesFolder.h"
#include "app/live/WindowView.h"
#include "platform/host/desktop/VideoSource.h"
#endif

namespace app::host {

Host buildHost() {
    Host host;
    host.engine = engine::host::buildHost();
#ifdef QUELVARO_HAS_LIVE
    host.openCamera = [](int index, std::string& error) -> std::unique_ptr<tracking::FrameSource> {
        auto source = std::make_unique<tracking::VideoSource>();
        error = source->openCamera(index);
        if (!error.empty()) return nullptr;
        return source;
    };
    host.openVideo = [](const std::string& path, std::string& error) -> std::unique_ptr<tracking::FrameSource> {
        auto source = std::make_unique<tracking::VideoSource>();
        error = source->openFile(path);
        if (!error.empty()) return nullptr;
        return source;
    };
    host.makeAudioOutput = [] { return std::make_unique<Speakers>(); };
    host.makeWindow = [](const std::string& title) -> std::unique_ptr<live::LiveWindow> {
        return std::make_unique<live::WindowView>(title);
    };
    host.checkDisplay = [] { return live::WindowView::checkDisplay(); };
    host.picturesFolder = [] { return live::picturesFolder(live::UserFolders::fromEnvironment()); };
#endif
    host.makeLoopDriver = [] { return std::make_unique<DesktopLoop>(); };
    host.findLightSensor = []() -> std::shared_ptr<lightsensor::LuxSource> { return lightsensor::IioLux::find(); };
    host.makePermissions = [] { return std::make_shared<permissions::DesktopPermissions>(); };
    host.openUrl = &weblink::UrlOpener::spawnDetached;
    return host;
}

}  // namespace app::host
