// Decoded sound: interleaved stereo 32-bit floats at the mixer's rate.
// Made by the sound-file decoder, shared by the mixer's voices.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

inline constexpr int kMixRate = 48000;   // samples a second, every clip and the mix
inline constexpr int kMixChannels = 2;   // left, right

struct AudioSamples {
    std::vector<float> data;  // left, right, left, right, ...
    std::size_t frames() const { return data.size() / kMixChannels; }
};

}  // namespace engine
