/*
 * Finds near descriptors by hashing: build() draws random bit positions for each table and sorts
 * the row numbers into buckets by the key those bits form, and knn2() measures only the rows that
 * share a bucket with the query in some table. A near row is missed when it differs from the query
 * in a chosen bit of every table. build() must come first and must not overlap a query; knn2()
 * itself writes only its output and scratch memory of its own thread.
 */
#include "platform/tracking/vision/HammingIndex.h"

#include <algorithm>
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

// Gathers the table's chosen bits, the first one drawn ending up highest. Position 13 is byte 13
// >> 3 = 1, bit 13 & 7 = 5. The result stays below 1 << keyBits_, so it can index the buckets
// directly.
std::uint32_t HammingIndex::key(const std::uint8_t* d, int table) const {
    std::uint32_t k = 0;
    const std::uint16_t* b = &bits_[static_cast<std::size_t>(table * keyBits_)];
    for (int i = 0; i < keyBits_; ++i) k = (k << 1) | ((d[b[i] >> 3] >> (b[i] & 7)) & 1u);
    return k;
}

void HammingIndex::build(const cv::Mat& descriptors, int tables, int keyBits, std::uint64_t seed) {
    rows_ = descriptors.rows;
    tables_ = tables;
    keyBits_ = keyBits;
    data_ = descriptors.clone();
    CV_Assert(data_.empty() || (data_.type() == CV_8U && data_.cols == 32 && data_.isContinuous()));
    bucketStart_.clear();
    bucketRows_.clear();
    if (rows_ == 0) return;
    cv::RNG rng(seed);
    bits_.resize(static_cast<std::size_t>(tables * keyBits));
    for (int t = 0; t < tables; ++t) {
        // Distinct bits within a table.
        std::vector<int> all(256);
        for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = i;
        for (int i = 0; i < keyBits; ++i) {
            // A shuffle stopped after keyBits steps: each draw comes from the positions not yet
            // taken. The seeded generator gives the same tables for the same seed.
            const int j = i + rng.uniform(0, 256 - i);
            std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(j)]);
            bits_[static_cast<std::size_t>(t * keyBits + i)] = static_cast<std::uint16_t>(all[static_cast<std::size_t>(i)]);
        }
    }
    const std::size_t buckets = std::size_t{1} << keyBits;
    // The extra offset in each table lets bucket k run from start[k] to start[k + 1] even for the
    // last k.
    bucketStart_.assign(static_cast<std::size_t>(tables) * (buckets + 1), 0);
    bucketRows_.assign(static_cast<std::size_t>(tables) * static_cast<std::size_t>(rows_), 0);
    std::vector<std::uint32_t> keys(static_cast<std::size_t>(rows_));
    for (int t = 0; t < tables; ++t) {
        std::uint32_t* start = &bucketStart_[static_cast<std::size_t>(t) * (buckets + 1)];
        for (int r = 0; r < rows_; ++r) {
            keys[static_cast<std::size_t>(r)] = key(data_.ptr<std::uint8_t>(r), t);
            // Counting one place up lets the running sum below yield bucket starts. Keys 0, 2, 2
            // in four buckets count as 0, 1, 0, 2, 0 and sum to 0, 1, 1, 3, 3.
            ++start[keys[static_cast<std::size_t>(r)] + 1];
        }
        for (std::size_t b = 0; b < buckets; ++b) start[b + 1] += start[b];
        // Write positions advance in a copy, because the starts themselves must survive for the
        // queries.
        std::vector<std::uint32_t> fill(start, start + buckets);
        std::int32_t* rows = &bucketRows_[static_cast<std::size_t>(t) * static_cast<std::size_t>(rows_)];
        for (int r = 0; r < rows_; ++r) rows[fill[keys[static_cast<std::size_t>(r)]]++] = r;
    }
}

void HammingIndex::knn2(const cv::Mat& queries, std::vector<Neighbours>& out) const {
    out.assign(static_cast<std::size_t>(queries.rows), Neighbours{});
    if (rows_ == 0 || queries.empty()) return;
    CV_Assert(queries.type() == CV_8U && queries.cols == 32);
    const std::size_t buckets = std::size_t{1} << keyBits_;
    // Per thread: which query last looked at each row, so a row found in
    // several tables is measured once.
    thread_local std::vector<std::uint32_t> stamp_;
    thread_local std::uint32_t query_ = 0;
    if (stamp_.size() < static_cast<std::size_t>(rows_)) stamp_.resize(static_cast<std::size_t>(rows_), 0);
    for (int q = 0; q < queries.rows; ++q) {
        // The counter runs on across calls, so stamps left by earlier queries, even on another
        // index, do not match. When it wraps to 0 the old stamps could match again and are
        // cleared; 0 stays reserved for rows not yet looked at.
        if (++query_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            query_ = 1;
        }
        const std::uint8_t* d = queries.ptr<std::uint8_t>(q);
        Neighbours& n = out[static_cast<std::size_t>(q)];
        for (int t = 0; t < tables_; ++t) {
            const std::uint32_t k = key(d, t);
            const std::uint32_t* start = &bucketStart_[static_cast<std::size_t>(t) * (buckets + 1)];
            const std::int32_t* rows = &bucketRows_[static_cast<std::size_t>(t) * static_cast<std::size_t>(rows_)];
            for (std::uint32_t i = start[k]; i < start[k + 1]; ++i) {
                const std::int32_t r = rows[i];
                if (stamp_[static_cast<std::size_t>(r)] == query_) continue;
                stamp_[static_cast<std::size_t>(r)] = query_;
                const int dist = hamming256(d, data_.ptr<std::uint8_t>(r));
                // A new best pushes the old one down to second. Distances 40, 30, 35 in that order
                // end as best 30 and second 35; on a tie the row found first keeps its place.
                if (dist < n.bestDistance) {
                    n.second = n.best;
                    n.secondDistance = n.bestDistance;
                    n.best = r;
                    n.bestDistance = dist;
                } else if (dist < n.secondDistance) {
                    n.second = r;
                    n.secondDistance = dist;
                }
            }
        }
    }
}

}  // namespace vision
