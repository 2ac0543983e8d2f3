/*
 * Holds two separate timings on the steady clock: waitUntil and resumeAt share begin_, while
 * stepSeconds uses only last_.
 */
#include "app/live/FramePacer.h"

#include <thread>

namespace app::live {

FramePacer::FramePacer() : begin_(Clock::now()), last_(begin_) {}

void FramePacer::waitUntil(double videoSeconds) {
    if (!begun_) {
        begun_ = true;
        begin_ = Clock::now();
    }
    const auto due = begin_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(videoSeconds));
    // A run that has fallen behind goes on at once rather than sleeping.
    if (Clock::now() < due) std::this_thread::sleep_until(due);
}

void FramePacer::resumeAt(double videoSeconds) {
    begun_ = true;
    // Moves the start back so that later frames keep their places: resumed at 10 s, a frame due at
    // 10.5 s waits half a second.
    begin_ = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(videoSeconds));
}

double FramePacer::stepSeconds(double firstStep) {
    const auto now = Clock::now();
    if (!stepped_) {
        stepped_ = true;
        last_ = now;
        return firstStep;
    }
    const double seconds = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return seconds > 0 ? seconds : firstStep;
}

}  // namespace app::live
