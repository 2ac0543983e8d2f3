#include "app/host/web/PageWindow.h"

#include <emscripten.h>

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "app/live/FrameCanvas.h"
#include "engine/Input.h"
#include "engine/World.h"

namespace app::web {
namespace {

enum Phase { kDown = 0, kMove = 1, kUp = 2 };

}  // namespace

bool PageWindow::show(const live::FrameCanvas& canvas, engine::World& world) {
    applyInput(canvas, world);
    cv::cvtColor(canvas.image(), rgba_, cv::COLOR_BGR2RGBA);
    EM_ASM({ Module.quelvaroShowFrame($0, $1, $2); }, rgba_.data, rgba_.cols, rgba_.rows);
    return true;
}

// The glue's queued events: the finger (canvas pixels, y down) and the
// screen's orientation when it turned.
void PageWindow::applyInput(const live::FrameCanvas& canvas, engine::World& world) {
    const int orientation = EM_ASM_INT({ return Module.quelvaroInput.takeOrientation($0); }, followOrientation_);
    followOrientation_ = false;
    if (orientation > 0) world.input().setDeviceOrientation(static_cast<engine::DeviceOrientation>(orientation));
    double event[3];
    while (EM_ASM_INT({ return Module.quelvaroInput.next($0); }, event)) {
        const int phase = static_cast<int>(event[0]);
        const cv::Rect& area = canvas.layout().area();
        cv::Point2d screen;
        const bool inside = canvas.layout().toScreen({event[1], event[2]}, screen);
        if (!inside)
            canvas.layout().toScreen({std::clamp(event[1], double(area.x), double(area.x + area.width)),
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
