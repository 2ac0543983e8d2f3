/*
 * Reduces camera image bytes to light settings in two stages: integer sums of three byte
 * positions, then a few floating-point steps. estimateLight checks the buffer, fastLuminanceSum
 * picks a kernel for the processor, and lightFromSums turns the sums into intensity and colour
 * temperature. The vector kernels handle whole blocks and leave the remainder to addTail, which is
 * also the entire plain loop. Because the sums are integers, the order of adding does not change
 * them.
 */
#include "camera/LuminanceEstimate.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define QUELVARO_X86 1
#endif

namespace quelvaro {

namespace {

// The weights belong to byte offsets 0, 1 and 2 within a sample. They add up to 1, so a sample of
// three equal bytes keeps its value.
constexpr double kRedWeight = 0.299;
constexpr double kGreenWeight = 0.587;
constexpr double kBlueWeight = 0.114;

// Adds the complete samples of [begin, byteLength) to sums; begin is a multiple of 4.
void addTail(const std::uint8_t* pixels, std::size_t begin, std::size_t byteLength, LuminanceSums& sums) {
    // The bound tests the sample's third byte, so an incomplete last sample is skipped. With 7
    // bytes, k = 4 passes because 6 < 7, and two samples are added; with 6 bytes only the one at k
    // = 0 is.
    for (std::size_t k = begin; k + 2 < byteLength; k += 4) {
        sums.offset0 += pixels[k];
        sums.offset1 += pixels[k + 1];
        sums.offset2 += pixels[k + 2];
    }
}

#ifdef QUELVARO_X86

// Each 16-bit lane gains at most 255 per block, so 256 blocks fit before a flush.
constexpr std::size_t kBlocksPerFlush = 256;

// Vector layout: viewing a block as 16-bit words, (word & 0xFF) holds the bytes
// at sample offsets 0 (even words) and 2 (odd words); (word >> 8) holds offset
// 1 (even words) and the unused offset 3 (odd words).
LuminanceSums sumSse2(const std::uint8_t* pixels, std::size_t byteLength) {
    const std::size_t blocks = byteLength / 16;
    const __m128i lowByte = _mm_set1_epi16(0x00FF);
    const __m128i lowWord = _mm_set1_epi32(0x0000FFFF);
    const __m128i zero = _mm_setzero_si128();
    __m128i total0 = zero, total1 = zero, total2 = zero;  // 64-bit lanes
    std::size_t block = 0;
    while (block < blocks) {
        // A full chunk adds at most 256 * 255 = 65280 to a lane, which fits in 16 unsigned bits.
        // Raising kBlocksPerFlush above 257 could wrap a lane and lose 65536 from a sum without
        // any error.
        const std::size_t end = block + kBlocksPerFlush < blocks ? block + kBlocksPerFlush : blocks;
        __m128i even = zero, odd = zero;
        for (; block < end; ++block) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + block * 16));
            even = _mm_add_epi16(even, _mm_and_si128(v, lowByte));
            odd = _mm_add_epi16(odd, _mm_srli_epi16(v, 8));
        }
        // Splits the 16-bit lanes into 32-bit ones: the low halves of even and odd give offsets 0
        // and 1, the high half of even gives offset 2. The high half of odd holds the unused
        // fourth byte and is dropped.
        __m128i s0 = _mm_and_si128(even, lowWord);
        __m128i s2 = _mm_srli_epi32(even, 16);
        __m128i s1 = _mm_and_si128(odd, lowWord);
        // Interleaving with zero widens each 32-bit lane to 64 bits, so the totals have room for
        // large images.
        total0 = _mm_add_epi64(total0, _mm_add_epi64(_mm_unpacklo_epi32(s0, zero), _mm_unpackhi_epi32(s0, zero)));
        total1 = _mm_add_epi64(total1, _mm_add_epi64(_mm_unpacklo_epi32(s1, zero), _mm_unpackhi_epi32(s1, zero)));
        total2 = _mm_add_epi64(total2, _mm_add_epi64(_mm_unpacklo_epi32(s2, zero), _mm_unpackhi_epi32(s2, zero)));
    }
    alignas(16) std::uint64_t lanes[3][2];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), total0);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), total1);
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), total2);
    LuminanceSums sums{lanes[0][0] + lanes[0][1], lanes[1][0] + lanes[1][1], lanes[2][0] + lanes[2][1]};
    // The tail starts at a multiple of 16, hence on a sample boundary. For 35 bytes, two blocks
    // cover bytes 0 to 31 and addTail adds the sample at 32, 33 and 34.
    addTail(pixels, blocks * 16, byteLength, sums);
    return sums;
}

// The target attribute lets this one function use AVX2 instructions even when the rest is built
// without them, so it may be called only after hasAvx2() has returned true.
__attribute__((target("avx2"))) LuminanceSums sumAvx2(const std::uint8_t* pixels, std::size_t byteLength) {
    const std::size_t blocks = byteLength / 32;
    const __m256i lowByte = _mm256_set1_epi16(0x00FF);
    const __m256i lowWord = _mm256_set1_epi32(0x0000FFFF);
    const __m256i zero = _mm256_setzero_si256();
    __m256i total0 = zero, total1 = zero, total2 = zero;
    std::size_t block = 0;
    while (block < blocks) {
        const std::size_t end = block + kBlocksPerFlush < blocks ? block + kBlocksPerFlush : blocks;
        // Two independent accumulator pairs keep both vector adders busy.
        __m256i evenA = zero, oddA = zero, evenB = zero, oddB = zero;
        for (; block + 1 < end; block += 2) {
            __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + block * 32));
            __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + block * 32 + 32));
            evenA = _mm256_add_epi16(evenA, _mm256_and_si256(a, lowByte));
            oddA = _mm256_add_epi16(oddA, _mm256_srli_epi16(a, 8));
            evenB = _mm256_add_epi16(evenB, _mm256_and_si256(b, lowByte));
            oddB = _mm256_add_epi16(oddB, _mm256_srli_epi16(b, 8));
        }
        // Runs for a chunk with an odd number of blocks, which can only be the last one, since
        // full chunks hold 256.
        if (block < end) {
            __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + block * 32));
            evenA = _mm256_add_epi16(evenA, _mm256_and_si256(a, lowByte));
            oddA = _mm256_add_epi16(oddA, _mm256_srli_epi16(a, 8));
            ++block;
        }
        // Each pair saw at most 256 blocks in total, so widen before adding them.
        __m256i s0 = _mm256_add_epi32(_mm256_and_si256(evenA, lowWord), _mm256_and_si256(evenB, lowWord));
        __m256i s2 = _mm256_add_epi32(_mm256_srli_epi32(evenA, 16), _mm256_srli_epi32(evenB, 16));
        __m256i s1 = _mm256_add_epi32(_mm256_and_si256(oddA, lowWord), _mm256_and_si256(oddB, lowWord));
        // The AVX2 unpacks work within each 128-bit half and so mix the lane order, which does not
        // matter because all four lanes are added at the end.
        total0 = _mm256_add_epi64(total0, _mm256_add_epi64(_mm256_unpacklo_epi32(s0, zero), _mm256_unpackhi_epi32(s0, zero)));
        total1 = _mm256_add_epi64(total1, _mm256_add_epi64(_mm256_unpacklo_epi32(s1, zero), _mm256_unpackhi_epi32(s1, zero)));
        total2 = _mm256_add_epi64(total2, _mm256_add_epi64(_mm256_unpacklo_epi32(s2, zero), _mm256_unpackhi_epi32(s2, zero)));
    }
    alignas(32) std::uint64_t lanes[3][4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[0]), total0);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[1]), total1);
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes[2]), total2);
    LuminanceSums sums;
    for (int i = 0; i < 4; ++i) {
        sums.offset0 += lanes[0][i];
        sums.offset1 += lanes[1][i];
        sums.offset2 += lanes[2][i];
    }
    addTail(pixels, blocks * 32, byteLength, sums);
    return sums;
}

bool hasAvx2() {
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}

#endif  // QUELVARO_X86

}  // namespace

LuminanceSums referenceLuminanceSum(const std::uint8_t* pixels, std::size_t byteLength) {
    LuminanceSums sums;
    if (pixels) addTail(pixels, 0, byteLength, sums);
    return sums;
}

bool luminanceKernelAvailable(LuminanceKernel kernel) {
    switch (kernel) {
        case LuminanceKernel::plain: return true;
#ifdef QUELVARO_X86
        case LuminanceKernel::sse2: return true;
        case LuminanceKernel::avx2: return hasAvx2();
#else
        default: return false;
#endif
    }
    return false;
}

LuminanceSums luminanceSumWith(LuminanceKernel kernel, const std::uint8_t* pixels, std::size_t byteLength) {
    if (!pixels) return {};
#ifdef QUELVARO_X86
    // An AVX2 request on a processor without it ends in the plain loop, not in SSE2;
    // fastLuminanceSum chooses between the two vector kernels before it calls.
    if (kernel == LuminanceKernel::avx2 && hasAvx2()) return sumAvx2(pixels, byteLength);
    if (kernel == LuminanceKernel::sse2) return sumSse2(pixels, byteLength);
#endif
    (void)kernel;
    return referenceLuminanceSum(pixels, byteLength);
}

LuminanceSums fastLuminanceSum(const std::uint8_t* pixels, std::size_t byteLength) {
#ifdef QUELVARO_X86
    return luminanceSumWith(hasAvx2() ? LuminanceKernel::avx2 : LuminanceKernel::sse2, pixels, byteLength);
#else
    return referenceLuminanceSum(pixels, byteLength);
#endif
}

double weightedLuminanceSum(const LuminanceSums& sums) {
    return static_cast<double>(sums.offset0) * kRedWeight + static_cast<double>(sums.offset1) * kGreenWeight +
           static_cast<double>(sums.offset2) * kBlueWeight;
}

double perSampleWeightedSum(const std::uint8_t* pixels, std::size_t byteLength) {
    double sum = 0;
    if (!pixels) return sum;
    for (std::size_t k = 0; k + 2 < byteLength; k += 4) {
        sum = sum + pixels[k] * kRedWeight + pixels[k + 1] * kGreenWeight + pixels[k + 2] * kBlueWeight;
    }
    return sum;
}

// Needs a byteLength above zero, because it divides by it. A white image whose length is a
// multiple of 4 has one sample per four bytes, so its mean is 255 / 4 = 63.75. With modifiers 10
// and 3000, drive is 63.75 / 255 * 10 = 2.5, intensity 2.5 + (0.1 - 2.5) * 0.7 = 0.82 and colour
// temperature 7500. A black image gives 0.07 and 0.
LightEstimate lightFromSums(const LuminanceSums& sums, std::size_t byteLength, double intesityModifier,
                            std::int32_t temperatureModifier) {
    LightEstimate e;
    e.meanLuminance = weightedLuminanceSum(sums) / static_cast<double>(byteLength);
    e.grey = static_cast<float>(e.meanLuminance) * 0.0255f;
    e.drive = e.meanLuminance / 255.0 * intesityModifier;
    const float start = static_cast<float>(e.drive);
    e.intensity = start + (0.1f - start) * 0.7f;
    e.colorTemperature = static_cast<float>(e.drive * static_cast<double>(temperatureModifier));
    return e;
}

std::optional<LightEstimate> estimateLight(const std::uint8_t* pixels, std::size_t byteLength,
                                           double intesityModifier, std::int32_t temperatureModifier) {
    // Refusing an empty buffer keeps the division in lightFromSums away from zero. A 640 x 480
    // image of 3-byte pixels has 921600 bytes, a multiple of 4, and passes; 10 bytes are refused.
    if (!pixels || byteLength == 0 || !luminanceSamplesFit(byteLength)) return std::nullopt;
    return lightFromSums(fastLuminanceSum(pixels, byteLength), byteLength, intesityModifier, temperatureModifier);
}

}  // namespace quelvaro
