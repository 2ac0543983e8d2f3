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

// Advances only when told to.
class VirtualClock : public ClockSource {
public:
    explicit VirtualClock(LocalDateTime start = {}) : start_(start) {}
    void advance(double seconds) { now_ += seconds; }
    double realSeconds() const override { return now_; }
    LocalDateTime localNow() const override;

private:
    LocalDateTime start_;
    double now_ = 0;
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
