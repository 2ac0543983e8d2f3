// Approximate nearest neighbours for 256-bit binary descriptors (ORB): a
// locality-sensitive hash with several tables, each keyed by a fixed random
// choice of descriptor bits, and exact Hamming distances on the candidates.
// Built by LabelDatabase over the descriptors of all labels; queried by
// LabelRecognizer's detector.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace vision {

// Bits that differ between two 256-bit (32-byte) binary descriptors.
int hamming256(const std::uint8_t* a, const std::uint8_t* b);

class HammingIndex {
public:
    struct Neighbours {
        int best = -1, second = -1;   // rows of the indexed matrix (-1: none found)
        int bestDistance = 256, secondDistance = 256;
    };

    // `descriptors`: CV_8U, 32 bytes per row.
    void build(const cv::Mat& descriptors, int tables = 16, int keyBits = 13, std::uint64_t seed = 0x5eed);
    bool empty() const { return rows_ == 0; }

    // The two nearest rows found for every row of `queries` (CV_8U, 32 bytes
    // per row). Safe to call from several threads at once.
    void knn2(const cv::Mat& queries, std::vector<Neighbours>& out) const;

private:
    std::uint32_t key(const std::uint8_t* d, int table) const;

    int rows_ = 0, tables_ = 0, keyBits_ = 0;
    cv::Mat data_;                              // copy of the descriptors, 32 bytes per row
    std::vector<std::uint16_t> bits_;           // tables_ * keyBits_ bit positions
    std::vector<std::uint32_t> bucketStart_;    // per table: (1 << keyBits_) + 1 offsets
    std::vector<std::int32_t> bucketRows_;      // per table: rows sorted by key
};

}  // namespace vision
