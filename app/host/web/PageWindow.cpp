#include "app/host/web/PageWindow.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>

#include "engine/Input.h"
#include "engine/World.h"
#include "engine/render/FrameService.h"
#include "engine/render/gl/GlContext.h"

namespace app::web {
namespace {

enum Phase { kDown = 0, kMove = 1, kUp = 2 };

}  // namespace

bool PageWindow::show(const live::FrameCanvas&, engine::World& world) {
    auto* frames = world.service<engine::FrameService>();
    if (!frames || !frames->hasFrame()) return true;
    std::string error;
    engine::gl::GlContext* context = engine::gl::GlContext::acquire(error);
    if (!context) return true;
    const int width = context->surface().screenWidth(), height = context->surface().screenHeight();
    layout_ = live::Letterbox::fit({frames->frameScreenWidth(), frames->frameScreenHeight()}, {width, height});
    applyInput(world);
    // The bars beside the screen black, the frame in its place (GL counts rows from the bottom).
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const cv::Rect& area = layout_.area();
    frames->sceneRenderer().renderer().presentOnScreen(area.x, height - area.y - area.height, area.width, area.height);
    EM_ASM({ Module.quelvaroFrameShown(); });
    return true;
}

void PageWindow::showNotice(const char* text) {
    const std::string now = text ? text : "";
    if (now == notice_) return;
    notice_ = now;
    EM_ASM({ Module.quelvaroNotice(UTF8ToString($0)); }, notice_.c_str());
}

// The glue's queued events: the finger (canvas pixels, y down) and the
// screen's orientation when it turned.
void PageWindow::applyInput(engine::World& world) {
    const int orientation = EM_ASM_INT({ return Module.quelvaroInput.takeOrientation($0); }, followOrientation_);
    followOrientation_ = false;
    if (orientation > 0) world.input().setDeviceOrientation(static_cast<engine::DeviceOrientation>(orientation));
    double event[3];
    while (EM_ASM_INT({ return Module.quelvaroInput.next($0); }, event)) {
        const int phase = static_cast<int>(event[0]);
        const cv::Rect& area = layout_.area();
        cv::Point2d screen;
        const bool inside = layout_.toScreen({event[1], event[2]}, screen);
        if (!inside)
            layout_.toScreen({std::clamp(event[1], double(area.x), double(area.x + area.width)),
                              std::clamp(event[2], double(area.y), double(area.y + area.height))},
                             screen);
        if (phase == kDown && !inside) continue;  // a press outside the screen is no touch
        if (phase != kDown && !pressed_) continue;
        // Canvas pixels run down from the top; the engine's pointer runs up from the bottom.
        const engine::Vec2 point{static_cast<float>(screen.x), static_cast<float>(world.screen().height - screen.y)};
        engine::Input& input = world.input();
        if (phase == kDown) {
            pressed_ = true;
            input.queuePointerDown(point);
        } else if (phase == kMove) {
            input.queuePointerMove(point);
        } else {
            pressed_ = false;
            input.queuePointerUp(point);
        }
    }
}

}  // namespace app::web
