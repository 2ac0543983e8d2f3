/*
 * Sorts each SDL event into a quit, a key, a device turn or a pointer step, and queues the result
 * on the world's input. Mouse and finger events meet in pointer(), which maps the position through
 * both letterboxes and keeps one press going from down to up. The mapping uses the geometry stored
 * last, so setGeometry() has to run before events are handled and again when the window or canvas
 * changes.
 */
#include "app/live/WindowInput.h"

#include <algorithm>

#include "engine/World.h"

namespace app::live {

void WindowInput::setGeometry(cv::Size window, cv::Size canvas, const Letterbox& screenInCanvas) {
    window_ = window;
    canvas_ = canvas;
    canvasInWindow_ = Letterbox::fit(canvas, window);
    screenInCanvas_ = screenInCanvas;
}

std::string WindowInput::keyName(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    // SDL numbers the keypad 1 to 9 in a row with 0 after 9, so 0 needs its own test below. Keypad
    // digits give the same names as the main row.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return std::string(1, static_cast<char>('1' + (key - SDLK_KP_1)));
    if (key == SDLK_KP_0) return "0";
    if (key == SDLK_SPACE) return "space";
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) return "return";
    return {};
}

// Undoes the two letterboxes in turn, window to canvas and then canvas to screen. A point that
// misses either area is clamped to its edge and mapped again, so a drag that leaves the screen
// still has a position; the result is true only if neither step had to clamp.
bool WindowInput::toScreen(double x, double y, cv::Point2d& screen) const {
    cv::Point2d canvas;
    const cv::Rect& a = canvasInWindow_.area();
    const bool inCanvas = canvasInWindow_.toScreen({x, y}, canvas);
    if (!inCanvas) {
        canvasInWindow_.toScreen({std::clamp(x, double(a.x), double(a.x + a.width)),
                                  std::clamp(y, double(a.y), double(a.y + a.height))},
                                 canvas);
    }
    const cv::Rect& s = screenInCanvas_.area();
    const bool inScreen = screenInCanvas_.toScreen(canvas, screen);
    if (!inScreen)
        screenInCanvas_.toScreen({std::clamp(canvas.x, double(s.x), double(s.x + s.width)),
                                  std::clamp(canvas.y, double(s.y), double(s.y + s.height))},
                                 screen);
    return inCanvas && inScreen;
}

void WindowInput::pointer(int phase, double x, double y, engine::World& world) {
    cv::Point2d screen;
    const bool inside = toScreen(x, y, screen);
    if (phase == 0 && !inside) return;  // a press outside the screen is no touch
    // A move or release counts only after a press that began on the screen. Once it has, both are
    // delivered even from outside, at the nearest point, so the engine's touch gets its end.
    if (phase != 0 && !pressed_) return;
    // Window pixels run down from the top; the engine's pointer runs up from the bottom.
    const engine::Vec2 point{static_cast<float>(screen.x), static_cast<float>(world.screen().height - screen.y)};
    engine::Input& input = world.input();
    if (phase == 0) {
        pressed_ = true;
        input.queuePointerDown(point);
    } else if (phase == 1) {
        input.queuePointerMove(point);
    } else {
        pressed_ = false;
        input.queuePointerUp(point);
    }
}

bool WindowInput::handle(const SDL_Event& e, engine::World& world) {
    switch (e.type) {
        case SDL_QUIT: return false;
        case SDL_WINDOWEVENT:
            return e.window.event != SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN: {
            // A key held down queues one press, however long it repeats.
            if (e.key.repeat) return true;
            const SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_ESCAPE) return false;
            if (key == SDLK_o) {
                folderAsked_ = true;
            } else if (key == SDLK_TAB) {
                const engine::DeviceOrientation now = world.input().deviceOrientation();
                const bool landscape = now == engine::DeviceOrientation::LandscapeLeft ||
                                       now == engine::DeviceOrientation::LandscapeRight;
                world.input().setDeviceOrientation(landscape ? engine::DeviceOrientation::Portrait
                                                             : engine::DeviceOrientation::LandscapeLeft);
            } else if (std::string name = keyName(key); !name.empty()) {
                world.input().queueKeyDown(name);
            }
            return true;
        }
        // Touches also arrive as made-up mouse events; the finger events count.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Adding 0.5 aims at the middle of the pixel: pixel 10 maps from 10.5.
            if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
                pointer(e.type == SDL_MOUSEBUTTONDOWN ? 0 : 2, e.button.x + 0.5, e.button.y + 0.5, world);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) pointer(1, e.motion.x + 0.5, e.motion.y + 0.5, world);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One finger is the finger: the first down until it lifts.
            if (e.type == SDL_FINGERDOWN) {
                // Later fingers are ignored until the first lifts, even if that one landed outside
                // the screen and made no touch.
                if (fingerDown_) return true;
                fingerDown_ = true;
                finger_ = e.tfinger.fingerId;
            } else if (!fingerDown_ || e.tfinger.fingerId != finger_) {
                return true;
            }
            // SDL gives finger positions as fractions of the window: 0.25 across a window 800 wide
            // is 200.
            const double x = e.tfinger.x * window_.width, y = e.tfinger.y * window_.height;
            const int phase = e.type == SDL_FINGERDOWN ? 0 : e.type == SDL_FINGERMOTION ? 1 : 2;
            if (phase == 2) fingerDown_ = false;
            pointer(phase, x, y, world);
            return true;
        }
        default: return true;
    }
}

}  // namespace app::live
