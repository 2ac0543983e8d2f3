// The photo button of the AR panel: asks for the storage permission, hides
// the controls (panel4) and the feedback overlay (panel5), reads the next
// drawn frame at screen size, hands it to the gallery as a PNG in the album
// "Quelvaro", then shows the feedback animation before the controls come
// back. The button's click binding calls CapturePhotoButtom.
#pragma once

#include <string>

#include "engine/ClockSource.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Animator;
class Node;
}  // namespace engine

namespace quelvaro {

class CapturePhoto : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CapturePhoto>& type);
    engine::Ref<engine::Animator> animacion;
    engine::Ref<engine::Node> panel4;
    engine::Ref<engine::Node> panel5;

    void CapturePhotoButtom();
    void Capture();

    // "Screenshot_yyyy-MM-dd-HHmmss" for that local time.
    static std::string photoName(const engine::LocalDateTime& when);

    static constexpr const char* kPermission = "android.permission.WRITE_EXTERNAL_STORAGE";
    static constexpr const char* kFolder = "/sdcard/DCIM/Quelvaro/";
    static constexpr const char* kAlbum = "Quelvaro";

private:
    engine::Routine rutinaFoto();
};

}  // namespace quelvaro
