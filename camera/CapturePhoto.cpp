#include "camera/CapturePhoto.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "engine/Animator.h"
#include "engine/DebugLog.h"
#include "engine/DeviceStorage.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "platform/gallery/GalleryService.h"
#include "platform/permissions/PermissionService.h"

namespace quelvaro {
namespace {

template <class T>
T& requireService(engine::World& world, const char* what) {
    T* service = world.service<T>();
    if (!service) throw std::runtime_error(std::string("this world has no ") + what);
    return *service;
}

}  // namespace

std::string CapturePhoto::photoName(const engine::LocalDateTime& when) {
    char text[64];
    std::snprintf(text, sizeof text, "Screenshot_%04d-%02d-%02d-%02d%02d%02d", when.year, when.month, when.day,
                  when.hour, when.minute, when.second);
    return text;
}

void CapturePhoto::CapturePhotoButtom() {
    auto& permissions = requireService<permissions::PermissionService>(world(), "permission service");
    const permissions::PermissionAnswer answer = permissions.request(kPermission);
    if (answer == permissions::PermissionAnswer::Granted) {
        startRoutine(rutinaFoto(), "rutinaFoto");
        log().log("We have permission to access external storage!");
    } else {
        log().log(std::string("Permission state: ") + permissions::answerName(answer));
    }
}

engine::Routine CapturePhoto::rutinaFoto() {
    panel4->setActive(false);
    panel5->setActive(false);
    // This frame is drawn without the panels; the capture reads it.
    if (auto* frames = world().service<engine::FrameService>()) frames->requestFrame();
    co_await engine::endOfFrame();
    // Whatever fails in the capture or the save, the sequence goes on.
    world().guarded(this, "Capture", [this] { Capture(); });
    co_await engine::endOfFrame();
    panel5->setActive(true);
    co_await engine::endOfFrame();
    animacion->play("Play");
    co_await engine::seconds(1.5);
    panel5->setActive(false);
    panel4->setActive(true);
}

void CapturePhoto::Capture() {
    const int width = world().screen().width;
    const int height = world().screen().height;
    auto& frames = requireService<engine::FrameService>(world(), "frame service");
    // The sequence asked for this frame; a capture called on its own (or after
    // a failed draw) draws the screen as it is now rather than read an old frame.
    if (!frames.drawnThisFrame()) frames.drawNow();
    engine::Image photo = frames.readPixels(0, 0, width, height);

    const std::string name = photoName(world().localNow());
    auto& storage = requireService<engine::DeviceStorage>(world(), "device storage");
    if (!storage.directoryExists(kFolder)) storage.createDirectory(kFolder);
    bool inPictures = storage.directoryExists(kFolder);
    // A folder that is there but takes no files (read-only) cannot be had
    // either: say so, and save into the persistent data folder instead.
    if (inPictures) {
        if (const std::string why = storage.whyNotWritable(kFolder); !why.empty()) {
            log().error("CapturePhoto: cannot save " + std::string(kFolder) + name + ".png: " + why +
                        "; saving it in the persistent data folder instead");
            inPictures = false;
        }
    }
    const std::string path = inPictures ? std::string(kFolder) + name
                                        : (std::filesystem::path(storage.persistentDataPath()) / name).string();

    // The gallery encodes and writes on its own thread; the image is its now.
    requireService<gallery::GalleryService>(world(), "gallery service")
        .saveImage(std::move(photo), kAlbum, path + ".png");
}

void CapturePhoto::describe(engine::TypeBuilder<CapturePhoto>& t) {
    t.field("animacion", &CapturePhoto::animacion)
        .field("panel4", &CapturePhoto::panel4)
        .field("panel5", &CapturePhoto::panel5)
        .op("CapturePhotoButtom", &CapturePhoto::CapturePhotoButtom)
        .op("Capture", &CapturePhoto::Capture);
}

}  // namespace quelvaro
