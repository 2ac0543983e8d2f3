// Turns the window's SDL events into the phone's input: the left mouse
// button and touch-screen fingers are the finger (down, move, up; one finger
// at a time), letters and digits reach the engine as keys ("a".."z",
// "0".."9", "space", "return"), Tab turns the device between portrait and
// landscape, O asks for the photo album's folder (the live app's own key, not
// the engine's), Esc or closing the window quits. Positions go from window
// pixels through the window's letterbox (the canvas scaled to fit the
// window, whatever its size) and the canvas's letterbox to screen pixels.
// WindowView feeds it every event; tests feed it made-up events.
#pragma once

#include <SDL2/SDL_events.h>

#include <opencv2/core.hpp>

#include <string>

#include "app/live/Letterbox.h"

namespace engine {
class World;
}

namespace app::live {

class WindowInput {
public:
    // Where things are this frame: the window's size in window pixels (as
    // mouse events count them), the canvas size and the screen's place in it.
    void setGeometry(cv::Size window, cv::Size canvas, const Letterbox& screenInCanvas);

    // False when the event asks to quit.
    bool handle(const SDL_Event& event, engine::World& world);

    // Whether O was pressed since the last call.
    bool takeFolderRequest() {
        const bool asked = folderAsked_;
        folderAsked_ = false;
        return asked;
    }

    // The engine's name of an SDL key, or "" for keys the app does not use.
    static std::string keyName(SDL_Keycode key);

private:
    // A window point in screen pixels (x right, y down); false outside the
    // screen, where `screen` still gets the nearest point on it.
    bool toScreen(double x, double y, cv::Point2d& screen) const;
    void pointer(int phase, double x, double y, engine::World& world);  // 0 down, 1 move, 2 up

    cv::Size window_, canvas_;
    Letterbox canvasInWindow_, screenInCanvas_;
    bool pressed_ = false;
    SDL_FingerID finger_ = 0;
    bool fingerDown_ = false;
    bool folderAsked_ = false;
};

}  // namespace app::live
