/*
 * A draw advances the four state words by one step and maps the result to its range, so the same
 * seed and the same order of calls give the same numbers.
 */
#include "engine/Random.h"

namespace engine {

namespace {
constexpr std::uint32_t kSeedMultiplier = 1812433253u;
constexpr std::uint32_t kLow23Bits = 0x7FFFFFu;
}  // namespace

void Random::seed(std::int32_t seedValue) {
    state_.x = static_cast<std::uint32_t>(seedValue);
    // The + 1 keeps the state from being all zero, which next() could never leave: seed 0 gives y
    // = 1.
    state_.y = state_.x * kSeedMultiplier + 1;
    state_.z = state_.y * kSeedMultiplier + 1;
    state_.w = state_.z * kSeedMultiplier + 1;
}

std::uint32_t Random::next() {
    std::uint32_t t = state_.x ^ (state_.x << 11);
    state_.x = state_.y;
    state_.y = state_.z;
    state_.z = state_.w;
    state_.w = state_.w ^ (state_.w >> 19) ^ t ^ (t >> 8);
    return state_.w;
}

float Random::value() { return static_cast<float>(next() & kLow23Bits) / static_cast<float>(kLow23Bits); }

float Random::range(float a, float b) { return a + (b - a) * value(); }

std::int32_t Random::range(std::int32_t min, std::int32_t max) {
    // Unsigned arithmetic so that spans wider than INT32_MAX do not overflow.
    const auto low = static_cast<std::uint32_t>(min);
    const auto high = static_cast<std::uint32_t>(max);
    // From -2 to 3 the span is 5, so a remainder of 0 to 4 gives -2 to 2.
    if (max > min) return static_cast<std::int32_t>(low + next() % (high - low));
    if (min > max) return static_cast<std::int32_t>(low - next() % (low - high));
    // Equal bounds draw nothing and leave the state as it was.
    return min;
}

}  // namespace engine
