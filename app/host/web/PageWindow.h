// The page's canvas as the live app's window: each composed frame (the
// phone's screen letterboxed into the canvas, notices over it) goes onto the
// page's screen canvas, and the input the page's glue queued since
// (web/quelvaro-input.js: the first finger or the mouse, the screen's
// orientation) reaches the world, mapped from canvas pixels to screen
// pixels as the desktop's window maps them.
#pragma once

#include <opencv2/core.hpp>

#include "app/live/LiveWindow.h"

namespace app::web {

class PageWindow : public live::LiveWindow {
public:
    // `followOrientation`: the screen's orientation at start is the
    // device's (a scripted page leaves it to its script until it changes).
    explicit PageWindow(bool followOrientation) : followOrientation_(followOrientation) {}
    bool show(const live::FrameCanvas& canvas, engine::World& world) override;
    // A page's camera never ends as a file does; nothing is held.
    HeldKey hold(const live::FrameCanvas&, double) override { return HeldKey::None; }

private:
    void applyInput(const live::FrameCanvas& canvas, engine::World& world);

    cv::Mat rgba_;
    bool followOrientation_;
    bool pressed_ = false;
};

}  // namespace app::web
