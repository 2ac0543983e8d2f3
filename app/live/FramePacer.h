// Keeps a live run on real time. For a file shown in a window it says how
// long until the wall clock reaches each frame's place in the video; for a camera
// it measures the real time between frames, which is what the world's clock
// advances by. Asked by the live loop before each frame; the loop's driver
// sleeps.
#pragma once

#include <chrono>

namespace app::live {

class FramePacer {
public:
    FramePacer();

    // How long until `videoSeconds` of wall time have passed since the
    // first call; 0 when they have (a run that has fallen behind goes on at
    // once rather than sleeping).
    double secondsUntil(double videoSeconds);
    // The wall clock stands at `videoSeconds` now (after the video was held).
    void resumeAt(double videoSeconds);
    // Wall seconds since the previous call (`firstStep` at the first call).
    double stepSeconds(double firstStep);
    // The time since the previous step does not count (the run was paused,
    // a page in the background): the next step is `firstStep` long again.
    void skipPause() { stepped_ = false; }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point begin_;
    Clock::time_point last_;
    bool begun_ = false;
    bool stepped_ = false;
};

}  // namespace app::live
