// The app in a desktop window (OpenCV highgui): shows each composed frame
// and turns the mouse and the keyboard into the phone's input. The left
// mouse button is the finger (down, move, up), letters and digits reach the
// engine as keys ("a".."z", "0".."9", "space"), Tab turns the device
// between portrait and landscape, Esc or closing the window quits.
// Called by the live loop after each frame.
#pragma once

#include <string>

#include "app/live/Letterbox.h"

namespace engine {
class World;
}

namespace app::live {

class FrameCanvas;

class WindowView {
public:
    // "" when a window can be opened here, else why not ($DISPLAY unset).
    static std::string checkDisplay();

    explicit WindowView(std::string title);
    ~WindowView();
    WindowView(const WindowView&) = delete;
    WindowView& operator=(const WindowView&) = delete;

    // Shows the canvas and hands the input that came since to the world;
    // false once the user asked to quit.
    bool show(const FrameCanvas& canvas, engine::World& world);

    // The engine's name of a key code from the window, or "" for keys the
    // app does not use.
    static std::string keyName(int code);

private:
    static void onMouse(int event, int x, int y, int flags, void* self);
    void mouse(int event, int x, int y);
    void turnDevice(engine::World& world);

    std::string title_;
    bool opened_ = false;
    bool pressed_ = false;
    engine::World* world_ = nullptr;  // set while input is handled
    Letterbox layout_;
};

}  // namespace app::live
