/*
 * Supplies elapsed seconds and local date-time from either a stepped clock or the machine. Both
 * date conversions go through a day count from 0001-01-01, with ticks as the common unit. The
 * virtual clock derives its local time from its start date plus its elapsed seconds, so the two
 * advance together, while the system clock reads a steady clock for one and the wall clock for the
 * other.
 */
#include "engine/ClockSource.h"

#include <cmath>
#include <ctime>

namespace engine {
namespace {

using namespace std::chrono;

// Day 0 of the managed runtime's ticks: 0001-01-01 (proleptic Gregorian).
constexpr sys_days kTicksEpoch = year{1} / January / 1;

std::int64_t daysFromCivil(int y, int m, int d) {
    const sys_days date = year{y} / month{static_cast<unsigned>(m)} / day{static_cast<unsigned>(d)};
    return (date - kTicksEpoch).count();
}

void civilFromDays(std::int64_t days, int& y, int& m, int& d) {
    const year_month_day date{kTicksEpoch + std::chrono::days{days}};
    y = static_cast<int>(date.year());
    m = static_cast<int>(static_cast<unsigned>(date.month()));
    d = static_cast<int>(static_cast<unsigned>(date.day()));
}

constexpr std::int64_t kTicksPerSecond = 10'000'000;

}  // namespace

std::int64_t LocalDateTime::ticks() const {
    std::int64_t days = daysFromCivil(year, month, day);
    std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return secs * kTicksPerSecond + static_cast<std::int64_t>(millisecond) * 10'000;
}

// Anything below a millisecond is cut off: 12,345 ticks give millisecond 1, so a round trip
// through ticks() can lose up to 9,999 ticks.
LocalDateTime LocalDateTime::fromTicks(std::int64_t ticks) {
    LocalDateTime t;
    std::int64_t secs = ticks / kTicksPerSecond;
    t.millisecond = static_cast<int>((ticks % kTicksPerSecond) / 10'000);
    std::int64_t days = secs / 86400;
    std::int64_t rem = secs % 86400;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rem / 3600);
    t.minute = static_cast<int>(rem % 3600 / 60);
    t.second = static_cast<int>(rem % 60);
    return t;
}

void VirtualClock::advance(double seconds) {
    if (seconds != step_) {
        // Must come before the fields below change, since realSeconds() reads them. After 30 steps
        // of 1/60 the base becomes 0.5, and one step of 0.25 then reads 0.75.
        base_ = realSeconds();
        step_ = seconds;
        steps_ = 0;
        rate_ = seconds > 0 ? std::round(1 / seconds) : 0;
        // Only an exact whole rate is kept: 0.02 gives 50, but 0.3 rounds to 3 and 3 * 0.3 is not
        // 1, so such steps are multiplied instead.
        if (rate_ < 1 || rate_ * seconds != 1) rate_ = 0;
    }
    ++steps_;
}

double VirtualClock::realSeconds() const {
    const auto steps = static_cast<double>(steps_);
    return base_ + (rate_ > 0 ? steps / rate_ : steps * step_);
}

LocalDateTime VirtualClock::localNow() const {
    // Rounding to the nearest tick keeps a product just under a whole tick from losing one.
    return LocalDateTime::fromTicks(start_.ticks() +
                                    static_cast<std::int64_t>(std::llround(realSeconds() * kTicksPerSecond)));
}

double SystemClock::realSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
}

LocalDateTime SystemClock::localNow() const {
    // One reading serves both the calendar fields and the milliseconds; two could pair the
    // milliseconds of one second with the next.
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
}

}  // namespace engine
