// The app's browser host: the page's camera (getUserMedia; platform/host/web/), Web Audio, the
// page's canvas as the window, the animation-frame loop, the browser's
// ambient light sensor where it has one, web links in a new tab, and each
// saved photo offered as a download.
#include <emscripten.h>

#include <memory>

#include "app/host/Host.h"
#include "platform/host/web/PageCamera.h"
#include "platform/host/web/PageLightSensor.h"
#include "app/host/web/PageLoop.h"
#include "app/host/web/PageWindow.h"
#include "app/host/web/SiteLayout.h"
#include "app/host/web/WebAudioOutput.h"
#include "platform/permissions/PermissionService.h"

namespace app::host {

Host buildHost() {
    Host host;
    host.engine = engine::host::buildHost();
    host.openCamera = [](int, std::string&) -> std::unique_ptr<tracking::FrameSource> {
        return std::make_unique<tracking::PageCamera>();
    };
    host.openVideo = [](const std::string& path, std::string& error) -> std::unique_ptr<tracking::FrameSource> {
        error = "video " + path + ": a page plays no video files, only its camera";
        return nullptr;
    };
    host.makeAudioOutput = [] { return std::make_unique<web::WebAudioOutput>(); };
    host.makeWindow = [](const std::string&) -> std::unique_ptr<live::LiveWindow> {
        const bool scripted = EM_ASM_INT({ return Module.arguments.indexOf("--script") >= 0; });
        return std::make_unique<web::PageWindow>(!scripted);
    };
    host.checkDisplay = [] { return std::string(); };
    host.makeLoopDriver = [] { return std::make_unique<web::PageLoop>(); };
    host.findLightSensor = [] { return lightsensor::PageLightSensor::find(); };
    // The browser asks the user for the camera itself, before the app starts.
    host.makePermissions = [] { return std::make_shared<permissions::DesktopPermissions>(); };
    host.openUrl = [](const std::vector<std::string>& argv, std::string& error) {
        if (argv.empty()) return false;
        const int opened = EM_ASM_INT({ return Module.quelvaroOpenUrl(UTF8ToString($0)); }, argv.back().c_str());
        if (!opened) error = "the browser did not open a new tab (a pop-up blocker?)";
        return opened != 0;
    };
    host.photoSaved = [](const std::string& file) {
        EM_ASM({ Module.quelvaroOfferPhoto(UTF8ToString($0)); }, file.c_str());
    };
    host.picturesFolder = [] { return std::string(web::kStoredRoot) + "/pictures"; };
    return host;
}

}  // namespace app::host
