/*
 * Counts the differing bits by copying both descriptors into 64-bit words, so the input needs no
 * alignment, and adding up the set bits of their XORs.
 */
#include "platform/tracking/vision/Hamming.h"

#include <cstring>

namespace vision {

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target("popcnt")))
#endif
int hamming256(const std::uint8_t* a, const std::uint8_t* b) {
    std::uint64_t x[4], y[4];
    std::memcpy(x, a, 32);
    std::memcpy(y, b, 32);
    return __builtin_popcountll(x[0] ^ y[0]) + __builtin_popcountll(x[1] ^ y[1]) + __builtin_popcountll(x[2] ^ y[2]) +
           __builtin_popcountll(x[3] ^ y[3]);
}

}  // namespace vision
