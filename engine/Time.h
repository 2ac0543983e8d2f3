// The clocks of one world, sampled once per frame.
#pragma once

#include <cstdint>

namespace engine {

// Clock comparisons allow this much (a nanosecond): far below any frame or
// physics step, far above the rounding of sums and products of steps, so a
// wait of k steps never takes a (k+1)-th.
inline constexpr double kTimeTolerance = 1e-9;

struct Time {
    double deltaTime = 0;          // scaled frame time
    double unscaledDeltaTime = 0;  // real frame time
    double time = 0;               // scaled seconds since start
    double unscaledTime = 0;       // real seconds since start, as of this frame
    double realtimeSinceStartup = 0;
    double timeScale = 1;          // global, shared by everything
    double fixedDeltaTime = 0.02;  // physics step
    double fixedAccumulator = 0;   // scaled time not yet covered by physics steps
    std::int64_t frameCount = 0;
};

}  // namespace engine
