// What runs the live app's frames: the desktop calls the run's step in a
// loop, sleeping until each frame is due; a browser calls it from the
// page's animation-frame callback, and must never block (the page would
// hang). The run itself is a FrameStep: each call runs at most one world
// frame and returns.
#pragma once

#include <functional>

namespace app::host {

class FrameStep {
public:
    virtual ~FrameStep() = default;
    // Runs the next frame, if one is due and its picture has come; false
    // once the run is over (the end of the video, the user quit), after
    // which step() is not called again.
    virtual bool step() = 0;
    // Seconds until the next frame is due (a video file shown at its own
    // rate); 0: now. A driver that cannot wait calls step() at its next chance.
    virtual double secondsToNextFrame() const { return 0; }
};

class LoopDriver {
public:
    virtual ~LoopDriver() = default;
    // Calls step.step() until it returns false, then `finished()`. The
    // desktop's returns only then; a browser's returns at once and calls on
    // from the page's frame callbacks, so `step` and whatever it uses must
    // live until `finished` has run.
    virtual void run(FrameStep& step, std::function<void()> finished) = 0;
};

}  // namespace app::host
