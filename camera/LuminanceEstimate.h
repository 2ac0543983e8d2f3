// Numeric core of the camera light estimate: from the bytes of an RGB888
// camera image to the mean luminance figure, the grey level, the drive value,
// the light intensity and the colour temperature that LightMatching applies.
// LightMatching calls estimateLight() once per camera frame; the benchmark and
// tests call the sum kernels directly.
//
// Samples start every 4 bytes (k = 0, 4, 8, ...) over 3-byte pixels and read
// bytes k, k+1, k+2, weighted 0.299, 0.587, 0.114; the mean divides by the byte
// length. The three byte positions are summed as exact 64-bit integers (which
// a vector kernel can do fast and in any order) and weighted once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace quelvaro {

// Exact sums of the bytes at offsets 0, 1 and 2 of every complete sample.
struct LuminanceSums {
    std::uint64_t offset0 = 0;
    std::uint64_t offset1 = 0;
    std::uint64_t offset2 = 0;
    friend bool operator==(const LuminanceSums&, const LuminanceSums&) = default;
};

struct LightEstimate {
    double meanLuminance = 0;   // M: weighted sum / byte length, 0 to 63.75
    float grey = 0;             // g = float(M) * 0.0255f, kept as ligtColorNum
    double drive = 0;           // b = M / 255 * intesityModifier
    float intensity = 0;        // lerp from float(b) towards 0.1 by 0.7
    float colorTemperature = 0; // float(b * temperatureModifier), kelvin
};

// True when the last sample start still has its three bytes, i.e. byteLength
// mod 4 is 0 or 3. Otherwise the frame's estimate is abandoned.
constexpr bool luminanceSamplesFit(std::size_t byteLength) {
    return byteLength % 4 == 0 || byteLength % 4 == 3;
}

// Plain sequential loop, the reference for the fast kernels. Sums complete
// samples only and never reads past pixels + byteLength.
LuminanceSums referenceLuminanceSum(const std::uint8_t* pixels, std::size_t byteLength);

// Same result as referenceLuminanceSum, vectorised (AVX2 when the processor
// has it, SSE2 otherwise on x86-64; the plain loop elsewhere).
LuminanceSums fastLuminanceSum(const std::uint8_t* pixels, std::size_t byteLength);

enum class LuminanceKernel { plain, sse2, avx2 };
bool luminanceKernelAvailable(LuminanceKernel kernel);
// Runs one kernel explicitly; an unavailable kernel falls back to the plain loop.
LuminanceSums luminanceSumWith(LuminanceKernel kernel, const std::uint8_t* pixels, std::size_t byteLength);

// 0.299 * offset0 + 0.587 * offset1 + 0.114 * offset2, in 64-bit floating point.
double weightedLuminanceSum(const LuminanceSums& sums);

// The per-sample 64-bit floating-point sum, sample by sample in buffer order.
// It differs from weightedLuminanceSum(referenceLuminanceSum(...)) only by
// rounding (relative 1e-12 or less); kept to measure that difference.
double perSampleWeightedSum(const std::uint8_t* pixels, std::size_t byteLength);

// The floating-point steps from the sums to the values applied to the light.
LightEstimate lightFromSums(const LuminanceSums& sums, std::size_t byteLength, double intesityModifier,
                            std::int32_t temperatureModifier);

// The whole estimate, or nothing when there are no pixels or the last sample
// would read past the end (byteLength mod 4 is 1 or 2).
std::optional<LightEstimate> estimateLight(const std::uint8_t* pixels, std::size_t byteLength,
                                           double intesityModifier = 10.0, std::int32_t temperatureModifier = 3000);

}  // namespace quelvaro
