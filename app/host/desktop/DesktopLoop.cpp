/*
 * Drives a run on the calling thread, asking for the wait afresh before each step.
 */
#include "app/host/desktop/DesktopLoop.h"

#include <chrono>
#include <thread>

namespace app::host {

void DesktopLoop::run(FrameStep& step, std::function<void()> finished) {
    for (;;) {
        if (const double wait = step.secondsToNextFrame(); wait > 0)
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        if (!step.step()) break;
    }
    // Calling an empty std::function would throw, so an absent callback is skipped.
    if (finished) finished();
}

}  // namespace app::host
