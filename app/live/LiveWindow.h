// What the live loop asks of a window: show each composed frame and hand
// the input that came since to the world; and, once a video file has ended,
// hold a picture and report only the keys that decide what comes next (R
// plays the video again, Esc or closing the window quits). The end of the
// video, its message and the replay are the loop's; the window only shows
// and reports. WindowView is the desktop's window; tests stand in their own.
#pragma once

#include <opencv2/core/types.hpp>

namespace engine {
class World;
}

namespace app::live {

class FrameCanvas;

class LiveWindow {
public:
    // Accept: Return, or a click on the held picture's button.
    enum class HeldKey { None, Replay, Quit, Accept };

    virtual ~LiveWindow() = default;
    // Whether the window shows the composed canvas (the desktop's). A page's
    // canvas shows the world's frame straight from GL instead (no read-back,
    // GlRenderer::presentOnScreen); the canvas is then composed only for a
    // recording.
    virtual bool showsCanvas() const { return true; }
    // A window that shows no canvas shows the live app's short notice itself
    // ("Saved" after a photo; null when there is none), before each show().
    virtual void showNotice(const char* /*text*/) {}
    // False once the user asked to quit (or the window cannot be shown).
    virtual bool show(const FrameCanvas& canvas, engine::World& world) = 0;
    // Whether the user asked, since the last call, to open the photo album's
    // folder (O in the desktop's window); the loop opens it.
    virtual bool takeFolderRequest() { return false; }
    // Shows `canvas` and waits up to `seconds` for R, Esc or the window's
    // close; other input is dropped (the world is not running), but for a
    // lifted finger, which the world hears with the next frame shown.
    virtual HeldKey hold(const FrameCanvas& canvas, double seconds) = 0;
    // The held picture's button, in canvas pixels (empty: none).
    void setHeldButton(const cv::Rect& canvasArea) { heldButton_ = canvasArea; }

protected:
    cv::Rect heldButton_;
};

}  // namespace app::live
