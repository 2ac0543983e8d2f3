/*
 * Brings decoded sound to the mixer's rate and words lengths for the decoder's messages; both
 * functions are stateless.
 */
#include "engine/audio/SoundDecoding.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/NumberFormat.h"

namespace engine {

// Each output frame blends the two input frames around its position. At 24000 Hz the step is 0.5,
// so 3 frames become 6; the last sits at 2.5, where b is clamped to frame 2 and that frame is
// simply held.
void resampleToMixRate(AudioSamples& samples, int rate) {
    const std::size_t in = samples.frames();
    if (in == 0 || rate == kMixRate) return;
    const double step = static_cast<double>(rate) / kMixRate;
    const auto out = static_cast<std::size_t>(std::llround(static_cast<double>(in) / step));
    std::vector<float> data(out * kMixChannels);
    for (std::size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto a = std::min(static_cast<std::size_t>(at), in - 1);
        const std::size_t b = std::min(a + 1, in - 1);
        const auto f = static_cast<float>(at - static_cast<double>(a));
        for (int c = 0; c < kMixChannels; ++c)
            data[i * kMixChannels + c] =
                samples.data[a * kMixChannels + c] * (1 - f) + samples.data[b * kMixChannels + c] * f;
    }
    samples.data = std::move(data);
}

// The rate must not be zero.
std::string soundSecondsText(long long frames, int rate) {
    return formatNumber(std::round(static_cast<double>(frames) * 1000.0 / rate) / 1000.0) + " s";
}

}  // namespace engine
