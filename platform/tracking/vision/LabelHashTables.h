// Small locality-sensitive hash tables per label, so that a query descriptor
// finds its nearest descriptor within one label by reading a few dozen
// candidates instead of all of the label's descriptors. Every label uses the
// same bit positions, so a query's keys are computed once for all labels.
// Exact Hamming distances on the candidates. Used by LabelMatcher on the
// labels a frame's descriptors voted for.
#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <cstring>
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

private:
    struct Label {
        cv::Mat descriptors;
        std::vector<std::uint16_t> start;  // per table (1 << keyBits) + 1 offsets
        // Per table the rows sorted by key, `bits` bits each (as few as the
        // label's row count needs), packed; 4 bytes more to read past the end.
        std::vector<std::uint8_t> rows;
        int bits = 1;
        int row(std::size_t i) const {
            const std::size_t at = i * static_cast<std::size_t>(bits);
            std::uint32_t word;
            std::memcpy(&word, &rows[at >> 3], sizeof word);
            return static_cast<int>((word >> (at & 7)) & ((1u << bits) - 1));
        }
    };
    int tables_ = 0, keyBits_ = 0;
    std::vector<std::uint16_t> bits_;  // tables_ * keyBits_ bit positions
    std::vector<Label> labels_;
};

}  // namespace vision
