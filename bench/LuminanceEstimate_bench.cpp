// Light estimate kernels on camera-sized RGB888 buffers, beside the memory
// bandwidth bound of the same buffer (a memcpy and a plain vectorised byte sum).
#include <benchmark/benchmark.h>
#include <immintrin.h>

#include <cstring>
#include <random>
#include <vector>

#include "camera/LuminanceEstimate.h"

namespace {

using namespace quelvaro;

// The generator is seeded with 1 each time, so every benchmark at a given size works on the same
// bytes. Three bytes a pixel make 921,600 bytes at 640x480 and 2,764,800 at 1280x720.
std::vector<std::uint8_t> cameraImage(std::int64_t width, std::int64_t height) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width * height * 3));
    std::mt19937 random(1);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Google Benchmark divides this total by the measured time, so each kernel shows as bytes per
// second and can be read directly against the copy and the byte sum. It has to run after the
// timing loop, when the iteration count is final.
void setBytes(benchmark::State& state, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_PlainLoop(benchmark::State& state) {
    auto image = cameraImage(state.range(0), state.range(1));
    for (auto _ : state) {
        // Passing the pointer through DoNotOptimize makes the compiler assume the bytes may have
        // changed. Without it the sum, equal on every pass, could be computed once and moved out
        // of the loop.
        benchmark::DoNotOptimize(image.data());
        auto sums = referenceLuminanceSum(image.data(), image.size());
        benchmark::DoNotOptimize(sums);
    }
    setBytes(state, image.size());
}

void BM_PerSampleDouble(benchmark::State& state) {
    auto image = cameraImage(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.data());
        double sum = perSampleWeightedSum(image.data(), image.size());
        benchmark::DoNotOptimize(sum);
    }
    setBytes(state, image.size());
}

// The check comes before the kernel is called or the image built, and the return is needed because
// SkipWithError only marks the run and does not leave the function.
void kernelBench(benchmark::State& state, LuminanceKernel kernel) {
    if (!luminanceKernelAvailable(kernel)) {
        state.SkipWithError("kernel not available on this processor");
        return;
    }
    auto image = cameraImage(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.data());
        auto sums = luminanceSumWith(kernel, image.data(), image.size());
        benchmark::DoNotOptimize(sums);
    }
    setBytes(state, image.size());
}

void BM_Sse2(benchmark::State& state) { kernelBench(state, LuminanceKernel::sse2); }
void BM_Avx2(benchmark::State& state) { kernelBench(state, LuminanceKernel::avx2); }

void BM_FastEstimate(benchmark::State& state) {
    auto image = cameraImage(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.data());
        auto e = estimateLight(image.data(), image.size());
        benchmark::DoNotOptimize(e);
    }
    setBytes(state, image.size());
}

// Bandwidth bound: copying the buffer (read + write) ...
void BM_Memcpy(benchmark::State& state) {
    auto image = cameraImage(state.range(0), state.range(1));
    std::vector<std::uint8_t> copy(image.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.data());
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::ClobberMemory();
    }
    setBytes(state, image.size());
}

// ... and reading it once with the cheapest possible reduction (psadbw).
__attribute__((target("avx2"))) std::uint64_t byteSumAvx2(const std::uint8_t* p, std::size_t n) {
    __m256i total = _mm256_setzero_si256();
    const __m256i zero = _mm256_setzero_si256();
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
        // Against zero, the sum of absolute differences is the plain sum of each group of eight
        // bytes, at most 8 * 255 = 2040 added to a 64-bit lane per step, so the lanes cannot
        // overflow on buffers of this size.
        total = _mm256_add_epi64(total, _mm256_sad_epu8(v, zero));
    }
    alignas(32) std::uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), total);
    std::uint64_t sum = lanes[0] + lanes[1] + lanes[2] + lanes[3];
    // Adds the bytes left when n is not a multiple of 32. Both camera sizes divide evenly (921,600
    // / 32 = 28,800), so there it adds nothing.
    for (; i < n; ++i) sum += p[i];
    return sum;
}

void BM_ByteSum(benchmark::State& state) {
    // byteSumAvx2 is compiled for AVX2 whatever the build flags, so calling it on a processor
    // without AVX2 would end in an illegal instruction.
    if (!__builtin_cpu_supports("avx2")) {
        state.SkipWithError("needs AVX2");
        return;
    }
    auto image = cameraImage(state.range(0), state.range(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(image.data());
        auto sum = byteSumAvx2(image.data(), image.size());
        benchmark::DoNotOptimize(sum);
    }
    setBytes(state, image.size());
}

// The list starts without an arrow because each use supplies the first one.
#define CAMERA_SIZES Args({640, 480})->Args({1280, 720})
BENCHMARK(BM_PlainLoop)->CAMERA_SIZES;
BENCHMARK(BM_PerSampleDouble)->CAMERA_SIZES;
BENCHMARK(BM_Sse2)->CAMERA_SIZES;
BENCHMARK(BM_Avx2)->CAMERA_SIZES;
BENCHMARK(BM_FastEstimate)->CAMERA_SIZES;
BENCHMARK(BM_Memcpy)->CAMERA_SIZES;
BENCHMARK(BM_ByteSum)->CAMERA_SIZES;

}  // namespace
