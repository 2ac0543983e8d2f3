/*
 * Keeps two independent timings on one steady clock: begin_ ties video time to wall time, last_
 * marks the previous step.
 */
#include "app/live/FramePacer.h"

namespace app::live {

FramePacer::FramePacer() : begin_(Clock::now()), last_(begin_) {}

double FramePacer::secondsUntil(double videoSeconds) {
    if (!begun_) {
        begun_ = true;
        begin_ = Clock::now();
    }
    // With begin_ at 10 s, video second 2.5 is due at 12.5; asked at 12.1, the wait is 0.4.
    const auto due = begin_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(videoSeconds));
    const auto now = Clock::now();
    return now < due ? std::chrono::duration<double>(due - now).count() : 0;
}

void FramePacer::resumeAt(double videoSeconds) {
    begun_ = true;
    // Back-dates the start, so time spent held never counts as lateness.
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
    // Two calls within one clock tick give firstStep, not zero.
    return seconds > 0 ? seconds : firstStep;
}

}  // namespace app::live
