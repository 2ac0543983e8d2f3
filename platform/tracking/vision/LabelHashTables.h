// Small locality-sensitive hash tables per label, so that a query descriptor
// finds its nearest descriptor within one label by reading a few dozen
// candidates instead of all of the label's descriptors. Every label uses the
// same bit positions, so a query's keys are computed once for all labels.
// Exact Hamming distances on the candidates. Used by LabelMatcher on the
// labels a frame's descriptors voted for.
#pragma once

#include "platform/tracking/vision/BinaryStream.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace vision {

class LabelHashTables {
public:
    static constexpr int kMaxTables = 16;
    using Keys = std::array<std::uint16_t, kMaxTables>;

    // One entry per label: its descriptors (CV_8U, 32 bytes per row, fewer
    // than 65536 rows). `tables` keys of `keyBits` bits (at most 16 and 15).
    // The labels' tables are made on `threads` threads (0: one per usable core).
    static constexpr int kTables = 8, kKeyBits = 8;
    static constexpr std::uint64_t kSeed = 0x1abe1;
    void build(const std::vector<cv::Mat>& labelDescriptors, int tables = kTables, int keyBits = kKeyBits, std::uint64_t seed = kSeed,
               int threads = 0);
    std::size_t labels() const { return labels_.size(); }

    Keys keys(const std::uint8_t* query) const;

    // Nearest and second-nearest descriptors of `label` among the candidates
    // of `keys`: rows in that label's descriptors (-1 if none) and distances
    // (256 if none). `seen` is the caller's scratch (one per thread), sized
    // by this call.
    struct Hit {
        int row = -1, distance = 256;
        int secondRow = -1, secondDistance = 256;
    };
    Hit nearest(std::size_t label, const std::uint8_t* query, const Keys& keys, std::vector<std::uint32_t>& seen,
                std::uint32_t& stamp) const;

    // The tables, for the saved database; load() takes the same descriptors
    // build() was given, and false means the data does not fit them.
    void save(ByteWriter& out) const;
    bool load(ByteReader& in, const std::vector<cv::Mat>& labelDescriptors);

private:
    struct Label {
        cv::Mat descriptors;
        std::vector<std::uint16_t> start;  // per table (1 << keyBits) + 1 offsets
        std::vector<std::uint16_t> rows;   // per table the rows sorted by key
    };
    int tables_ = 0, keyBits_ = 0;
    std::vector<std::uint16_t> bits_;  // tables_ * keyBits_ bit positions
    std::vector<Label> labels_;
};

}  // namespace vision
