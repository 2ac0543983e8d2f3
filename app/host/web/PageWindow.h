// The page's canvas as the live app's window: the world's frame goes
// straight from GL onto the canvas (GlRenderer::presentOnScreen: no read-back,
// no composed picture), the phone's screen letterboxed into it; the input the
// page's glue queued since (web/quelvaro-input.js: the first finger or the
// mouse, the screen's orientation) reaches the world, mapped from canvas
// pixels to screen pixels through the same letterbox.
#pragma once

#include <string>

#include "app/live/Letterbox.h"
#include "app/live/LiveWindow.h"

namespace app::web {

class PageWindow : public live::LiveWindow {
public:
    // `followOrientation`: the screen's orientation at start is the
    // device's (a scripted page leaves it to its script until it changes).
    explicit PageWindow(bool followOrientation) : followOrientation_(followOrientation) {}
    bool showsCanvas() const override { return false; }
    // The notice as a toast over the canvas (the glue's), while it lasts.
    void showNotice(const char* text) override;
    bool show(const live::FrameCanvas& canvas, engine::World& world) override;
    // A page's camera never ends as a file does; nothing is held.
    HeldKey hold(const live::FrameCanvas&, double) override { return HeldKey::None; }

private:
    void applyInput(engine::World& world);

    live::Letterbox layout_;
    bool followOrientation_;
    bool pressed_ = false;
    std::string notice_;
};

}  // namespace app::web
