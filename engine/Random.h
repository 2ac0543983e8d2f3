// The engine's one random generator: Marsaglia's xorshift128, seeded from a
// 32-bit integer. Integer draws exclude the upper bound, float draws include
// both bounds. Owned by the world; components draw from it through the world.
#pragma once

#include <cstdint>

namespace engine {

struct RandomState {
    std::uint32_t x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const RandomState&, const RandomState&) = default;
};

class Random {
public:
    Random() { seed(0); }
    explicit Random(std::int32_t seedValue) { seed(seedValue); }

    // x = seed, and each further state word = previous * 1812433253 + 1.
    void seed(std::int32_t seedValue);

    RandomState state() const { return state_; }
    void setState(const RandomState& state) { state_ = state; }

    // The raw 32-bit step of the generator.
    std::uint32_t next();

    // In [0, 1], both ends included, from the low 23 bits of one step.
    float value();

    // a + (b - a) * value(): both bounds included.
    float range(float a, float b);

    // min <= result < max (or max < result <= min when min > max); min when equal.
    std::int32_t range(std::int32_t min, std::int32_t max);

private:
    RandomState state_;
};

}  // namespace engine
