#include "camera/LuminanceEstimate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace quelvaro;

std::vector<std::uint8_t> uniformImage(std::size_t pixelCount, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(pixelCount * 3);
    for (std::size_t i = 0; i < pixelCount; ++i) bytes.insert(bytes.end(), {r, g, b});
    return bytes;
}

TEST(LuminanceEstimate, UniformImagesGiveTheKnownLightValues) {
    struct Case {
        const char* name;
        std::uint8_t r, g, b;
        double mean, drive;
        float intensity, temperature;
    } cases[] = {
        {"black", 0, 0, 0, 0.0, 0.0, 0.07f, 0.0f},
        {"grey 128", 128, 128, 128, 32.0, 32.0 / 255.0 * 10.0, 0.4464706f, 3764.7058f},
        {"white", 255, 255, 255, 63.75, 2.5, 0.82f, 7500.0f},
        {"red", 255, 0, 0, 21.25, 21.25 / 255.0 * 10.0, 0.32f, 2500.0f},
        {"green", 0, 255, 0, 21.25, 21.25 / 255.0 * 10.0, 0.32f, 2500.0f},
        {"blue", 0, 0, 255, 21.25, 21.25 / 255.0 * 10.0, 0.32f, 2500.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = uniformImage(640 * 480, c.r, c.g, c.b);
        auto e = estimateLight(image.data(), image.size());
        ASSERT_TRUE(e.has_value());
        EXPECT_DOUBLE_EQ(e->meanLuminance, c.mean);
        EXPECT_DOUBLE_EQ(e->drive, c.drive);
        EXPECT_FLOAT_EQ(e->grey, static_cast<float>(c.mean) * 0.0255f);
        EXPECT_FLOAT_EQ(e->intensity, c.intensity);
        EXPECT_FLOAT_EQ(e->colorTemperature, c.temperature);
    }
    // Over a uniform image every channel counts one third: pure red, green and blue agree exactly.
    auto red = uniformImage(12, 255, 0, 0), green = uniformImage(12, 0, 255, 0), blue = uniformImage(12, 0, 0, 255);
    auto r = estimateLight(red.data(), red.size()), g = estimateLight(green.data(), green.size()),
         b = estimateLight(blue.data(), blue.size());
    EXPECT_EQ(r->intensity, g->intensity);
    EXPECT_EQ(g->colorTemperature, b->colorTemperature);
}

TEST(LuminanceEstimate, ModifiersScaleDriveAndTemperature) {
    auto image = uniformImage(4, 255, 255, 255);
    auto e = estimateLight(image.data(), image.size(), 4.0, 1000);
    ASSERT_TRUE(e.has_value());
    EXPECT_DOUBLE_EQ(e->drive, 1.0);
    EXPECT_FLOAT_EQ(e->intensity, 0.37f);  // 1 + (0.1 - 1) * 0.7
    EXPECT_FLOAT_EQ(e->colorTemperature, 1000.0f);
}

TEST(LuminanceEstimate, LastSampleMustHaveItsThreeBytes) {
    // Lengths whose last sample start leaves fewer than three bytes are abandoned;
    // a short trailing sample of exactly three bytes counts.
    std::vector<std::uint8_t> bytes(40, 200);
    for (std::size_t length = 0; length <= 13; ++length) {
        auto e = estimateLight(bytes.data(), length);
        bool expected = length > 0 && (length % 4 == 0 || length % 4 == 3);
        EXPECT_EQ(e.has_value(), expected) << "length " << length;
    }
    EXPECT_FALSE(estimateLight(nullptr, 12).has_value());
    // Three bytes: one sample, divided by the byte length.
    const std::uint8_t three[] = {10, 20, 30};
    auto e = estimateLight(three, 3);
    ASSERT_TRUE(e.has_value());
    EXPECT_DOUBLE_EQ(e->meanLuminance, (10 * 0.299 + 20 * 0.587 + 30 * 0.114) / 3.0);
}

TEST(LuminanceEstimate, SamplesStepFourBytesAcrossPixels) {
    // Bytes 3, 7, 11 are never read; sample k reads k, k+1, k+2.
    const std::uint8_t bytes[] = {1, 2, 3, 100, 4, 5, 6, 100, 7, 8, 9, 100};
    EXPECT_EQ(referenceLuminanceSum(bytes, sizeof bytes), (LuminanceSums{12, 15, 18}));
    EXPECT_EQ(fastLuminanceSum(bytes, sizeof bytes), (LuminanceSums{12, 15, 18}));
}

// Every vector kernel agrees exactly with the plain loop, whatever the length and alignment.
TEST(LuminanceEstimate, FastKernelsMatchThePlainLoop) {
    std::mt19937 random(2024);
    std::vector<std::uint8_t> storage(1280 * 720 * 3 + 64);
    for (auto& byte : storage) byte = static_cast<std::uint8_t>(random());
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (std::size_t n : {1023u, 4095u, 4096u, 8191u, 16384u + 3, 131071u, 640u * 480u * 3, 1280u * 720u * 3})
        lengths.push_back(n);
    std::vector<std::uint8_t> white(storage.size(), 255);  // largest sums: catches lane overflow

    for (auto kernel : {LuminanceKernel::sse2, LuminanceKernel::avx2}) {
        if (!luminanceKernelAvailable(kernel)) continue;
        for (std::size_t length : lengths) {
            for (std::size_t offset : {0u, 1u, 5u, 31u}) {
                if (offset + length > storage.size()) continue;
                const std::uint8_t* p = storage.data() + offset;
                ASSERT_EQ(luminanceSumWith(kernel, p, length), referenceLuminanceSum(p, length))
                    << "kernel " << static_cast<int>(kernel) << " length " << length << " offset " << offset;
            }
            ASSERT_EQ(luminanceSumWith(kernel, white.data(), length), referenceLuminanceSum(white.data(), length))
                << "white, length " << length;
        }
    }
    EXPECT_EQ(fastLuminanceSum(storage.data(), 1280 * 720 * 3), referenceLuminanceSum(storage.data(), 1280 * 720 * 3));
}

// Buffers allocated to their exact length: under the sanitizer build any read
// past the end, by a vector load or the tail loop, is reported.
TEST(LuminanceEstimate, KernelsNeverReadPastTheEnd) {
    for (std::size_t length = 1; length <= 200; ++length) {
        auto exact = std::make_unique<std::uint8_t[]>(length);
        for (std::size_t i = 0; i < length; ++i) exact[i] = static_cast<std::uint8_t>(i * 37);
        auto expected = referenceLuminanceSum(exact.get(), length);
        for (auto kernel : {LuminanceKernel::sse2, LuminanceKernel::avx2}) {
            EXPECT_EQ(luminanceSumWith(kernel, exact.get(), length), expected) << length;
        }
        (void)estimateLight(exact.get(), length);
    }
}

// Weighting the exact integer sums once differs from the sample-by-sample
// floating-point sum only by rounding.
TEST(LuminanceEstimate, IntegerSumsAgreeWithThePerSampleSum) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> image(640 * 480 * 3);
    for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
    double perSample = perSampleWeightedSum(image.data(), image.size());
    double viaSums = weightedLuminanceSum(referenceLuminanceSum(image.data(), image.size()));
    EXPECT_NEAR(viaSums, perSample, std::abs(perSample) * 1e-12);
}

}  // namespace
