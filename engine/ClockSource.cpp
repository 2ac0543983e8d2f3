#include "engine/ClockSource.h"

#include <cmath>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to the given civil date (proleptic Gregorian).
std::int64_t daysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const std::int64_t days1970 = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
    return days1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void civilFromDays(std::int64_t days, int& y, int& m, int& d) {
    std::int64_t z = days - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr std::int64_t kTicksPerSecond = 10'000'000;

}  // namespace

std::int64_t LocalDateTime::ticks() const {
    std::int64_t days = daysFromCivil(year, month, day);
    std::int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return secs * kTicksPerSecond + static_cast<std::int64_t>(millisecond) * 10'000;
}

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
        base_ = realSeconds();
        step_ = seconds;
        steps_ = 0;
        rate_ = seconds > 0 ? std::round(1 / seconds) : 0;
        if (rate_ < 1 || rate_ * seconds != 1) rate_ = 0;
    }
    ++steps_;
}

double VirtualClock::realSeconds() const {
    const auto steps = static_cast<double>(steps_);
    return base_ + (rate_ > 0 ? steps / rate_ : steps * step_);
}

LocalDateTime VirtualClock::localNow() const {
    return LocalDateTime::fromTicks(start_.ticks() +
                                    static_cast<std::int64_t>(std::llround(realSeconds() * kTicksPerSecond)));
}

double SystemClock::realSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin_).count();
}

LocalDateTime SystemClock::localNow() const {
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(ms)};
}

}  // namespace engine
