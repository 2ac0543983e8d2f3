// Where a world's clocks come from: a virtual, stepped clock for tests and the
// runner, the machine's clock for the live app.
#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

struct LocalDateTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    int millisecond = 0;
    // 100-nanosecond ticks since 0001-01-01 00:00:00 (the managed runtime's ticks).
    std::int64_t ticks() const;
    static LocalDateTime fromTicks(std::int64_t ticks);
};

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual double realSeconds() const = 0;  // monotonic, since the clock began
    virtual LocalDateTime localNow() const = 0;
};

// Advances only when told to, one step at a time. The time is the number of
// steps times the step (from the last change of step), not a running sum of
// steps, so that it reads 1.75 after 105 steps of 1/60 and a wait of k steps
// ends on the k-th one. A step of a whole frame rate divides by the rate,
// which rounds once: 35 steps of 1/50 read 0.7, not 0.7000000000000001.
class VirtualClock : public ClockSource {
public:
    explicit VirtualClock(LocalDateTime start = {}) : start_(start) {}
    void advance(double seconds);
    double realSeconds() const override;
    LocalDateTime localNow() const override;

private:
    LocalDateTime start_;
    double base_ = 0;  // the time when the step last changed
    double step_ = 0;
    double rate_ = 0;  // 1 / step when that is a whole number, else 0
    std::int64_t steps_ = 0;
};

class SystemClock : public ClockSource {
public:
    SystemClock() : begin_(std::chrono::steady_clock::now()) {}
    double realSeconds() const override;
    LocalDateTime localNow() const override;

private:
    std::chrono::steady_clock::time_point begin_;
};

}  // namespace engine
