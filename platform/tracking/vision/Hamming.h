// Distances between 256-bit binary descriptors (ORB), the measure every index
// of the recogniser ranks candidates by.
#pragma once

#include <cstdint>

namespace vision {

// Bits that differ between two 256-bit (32-byte) binary descriptors.
int hamming256(const std::uint8_t* a, const std::uint8_t* b);

}  // namespace vision
