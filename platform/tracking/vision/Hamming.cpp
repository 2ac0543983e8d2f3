/*
 * Counts differing bits between 32-byte descriptors by XORing them as four 64-bit words and adding
 * up the set bits. The search repeats that arithmetic inline for each row and keeps the smallest
 * sum.
 */
#include "platform/tracking/vision/Hamming.h"

#include <cstring>

namespace vision {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define VISION_POPCNT __attribute__((target("popcnt")))
#else
#define VISION_POPCNT
#endif

VISION_POPCNT
int hamming256(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t x[4], y[4];
    // Copying into words avoids any alignment demand on the byte pointers.
    std::memcpy(x, a, 32);
    std::memcpy(y, b, 32);
    return __builtin_popcountll(x[0] ^ y[0]) + __builtin_popcountll(x[1] ^ y[1]) + __builtin_popcountll(x[2] ^ y[2]) +
           __builtin_popcountll(x[3] ^ y[3]);
}

VISION_POPCNT
std::size_t nearestDescriptor(const std::uint8_t* query, const std::uint8_t* rows, std::size_t count, int& distance) {
    std::uint64_t q[4];
    std::memcpy(q, query, 32);
    std::size_t best = 0;
    // One above the largest possible distance, 256, so row 0 is taken even when all its bits
    // differ.
    int bestDistance = 257;
    for (std::size_t j = 0; j < count; ++j) {
        std::uint64_t y[4];
        std::memcpy(y, rows + 32 * j, 32);
        const int d = __builtin_popcountll(q[0] ^ y[0]) + __builtin_popcountll(q[1] ^ y[1]) + __builtin_popcountll(q[2] ^ y[2]) +
                      __builtin_popcountll(q[3] ^ y[3]);
        if (d < bestDistance) {
            bestDistance = d;
            best = j;
        }
    }
    distance = bestDistance;
    return best;
}

}  // namespace vision
