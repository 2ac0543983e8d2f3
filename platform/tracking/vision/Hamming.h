// Distances between 256-bit binary descriptors (ORB), the measure every index
// of the recogniser ranks candidates by.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vision {

// Bits that differ between two 256-bit (32-byte) binary descriptors.
int hamming256(const std::uint8_t* a, const std::uint8_t* b);

// Which of `count` descriptors stored one after the other at `rows` (32
// bytes each) is nearest to `query`, the first of equals (0 when count is
// 0), and its distance in `distance` (257 when count is 0). The same as
// hamming256 over each in turn, in one call: the vocabulary tree files every
// descriptor of the database through sixteen centres at each level.
std::size_t nearestDescriptor(const std::uint8_t* query, const std::uint8_t* rows, std::size_t count, int& distance);

}  // namespace vision
