/*
 * Sorts the rows of each label's descriptors into buckets by a few sampled bits per table, so that
 * a lookup compares just the rows that share a bucket with the query. build() draws the bit
 * positions and fills the buckets; load() restores what save() wrote instead. One of the two has
 * to run before keys(), whose result nearest() uses to pick one bucket per table. Lookups use
 * offsets and row numbers unchecked, so build() and load() must leave them valid.
 */
#include "platform/tracking/vision/LabelHashTables.h"

#include "platform/tracking/vision/Hamming.h"
#include "platform/tracking/vision/ParallelFor.h"

#include <algorithm>
#include <numeric>

namespace vision {

// Sizes out of range are clamped, so 20 tables become 16. The same seed and sizes draw the same
// bit positions.
void LabelHashTables::build(const std::vector<cv::Mat>& labelDescriptors, int tables, int keyBits, std::uint64_t seed, int threads) {
    tables_ = std::clamp(tables, 1, kMaxTables);
    keyBits_ = std::clamp(keyBits, 1, 15);
    cv::RNG rng(seed);
    bits_.resize(static_cast<std::size_t>(tables_ * keyBits_));
    for (int t = 0; t < tables_; ++t) {
        // Distinct bits within a table.
        std::array<int, 256> all{};
        std::iota(all.begin(), all.end(), 0);
        for (int i = 0; i < keyBits_; ++i) {
            // One step of a partial shuffle: entry i swaps with a random one from i to 255 (the
            // upper bound of uniform() is exclusive), so no bit is drawn twice in a table.
            // Different tables may share bits.
            std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(i + rng.uniform(0, 256 - i))]);
            bits_[static_cast<std::size_t>(t * keyBits_ + i)] = static_cast<std::uint16_t>(all[static_cast<std::size_t>(i)]);
        }
    }
    const std::size_t buckets = std::size_t{1} << keyBits_;
    for (const cv::Mat& d : labelDescriptors)  // here, not on the worker threads, where an exception would end the process
        CV_Assert(d.rows < 65536 && (d.rows == 0 || (d.type() == CV_8U && d.cols == 32)));
    labels_.assign(labelDescriptors.size(), Label{});
    parallelFor(labelDescriptors.size(), threads, [&](std::size_t l) {
        Label& label = labels_[l];
        // Copies the matrix header only: the descriptor bytes stay shared with the caller's
        // matrix, and changing them later would leave the buckets stale.
        label.descriptors = labelDescriptors[l];
        const int n = label.descriptors.rows;
        label.start.assign(static_cast<std::size_t>(tables_) * (buckets + 1), 0);
        label.rows.assign(static_cast<std::size_t>(tables_) * static_cast<std::size_t>(n), 0);
        if (n == 0) return;  // every bucket empty
        std::vector<Keys> keyOf(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) keyOf[static_cast<std::size_t>(r)] = keys(label.descriptors.ptr<std::uint8_t>(r));
        for (int t = 0; t < tables_; ++t) {
            std::uint16_t* start = &label.start[static_cast<std::size_t>(t) * (buckets + 1)];
            // A counting sort. Each count goes one slot ahead, so that the running sum below turns
            // counts into bucket starts. With four buckets and rows keyed 2, 0, 2, start is first
            // 0,1,0,2,0, then 0,1,1,3,3, and rows becomes 1,0,2: bucket 2 spans entries 1 and 2,
            // rows 0 and 2.
            for (int r = 0; r < n; ++r) ++start[keyOf[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] + 1];
            for (std::size_t k = 0; k < buckets; ++k) start[k + 1] = static_cast<std::uint16_t>(start[k + 1] + start[k]);
            // The copy advances as rows are placed; start itself must keep the bucket beginnings
            // for nearest().
            std::vector<std::uint16_t> fill(start, start + buckets);
            std::uint16_t* rows = &label.rows[static_cast<std::size_t>(t) * static_cast<std::size_t>(n)];
            for (int r = 0; r < n; ++r) rows[fill[keyOf[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)]]++] = static_cast<std::uint16_t>(r);
        }
    });
}

// The descriptors are not written, so load() needs them again in the same label order.
void LabelHashTables::save(ByteWriter& out) const {
    out.value(static_cast<std::int32_t>(tables_));
    out.value(static_cast<std::int32_t>(keyBits_));
    out.values(bits_);
    out.value(static_cast<std::uint64_t>(labels_.size()));
    for (const auto& l : labels_) {
        out.values(l.start);
        out.values(l.rows);
    }
}

// Everything is read into locals and moved into the members last, so a false return leaves the
// present tables unchanged, though the reader has moved on.
bool LabelHashTables::load(ByteReader& in, const std::vector<cv::Mat>& labelDescriptors) {
    std::int32_t tables = 0, keyBits = 0;
    std::vector<std::uint16_t> bits;
    std::uint64_t count = 0;
    if (!in.value(tables) || !in.value(keyBits) || !in.values(bits) || !in.value(count)) return false;
    if (tables < 1 || tables > kMaxTables || keyBits < 1 || keyBits > 15 || bits.size() != static_cast<std::size_t>(tables * keyBits) ||
        count != labelDescriptors.size())
        return false;
    // A larger position would make keys() read past the 32 bytes of a descriptor.
    for (std::uint16_t b : bits)
        if (b >= 256) return false;
    const std::size_t buckets = std::size_t{1} << keyBits;
    std::vector<Label> labels(labelDescriptors.size());
    for (std::size_t l = 0; l < labels.size(); ++l) {
        Label& label = labels[l];
        label.descriptors = labelDescriptors[l];
        const auto n = static_cast<std::size_t>(label.descriptors.rows);
        if (!in.values(label.start) || !in.values(label.rows)) return false;
        if (n >= 65536 || label.start.size() != static_cast<std::size_t>(tables) * (buckets + 1) ||
            label.rows.size() != static_cast<std::size_t>(tables) * n)
            return false;
        for (std::size_t t = 0; t < static_cast<std::size_t>(tables); ++t) {
            const std::uint16_t* start = &label.start[t * (buckets + 1)];
            // Offsets that begin at 0, never fall and end at n keep every bucket inside the
            // table's n rows.
            if (start[0] != 0 || start[buckets] != n) return false;
            for (std::size_t k = 0; k < buckets; ++k)
                if (start[k + 1] < start[k]) return false;
        }
        for (std::uint16_t r : label.rows)
            if (r >= n) return false;
    }
    tables_ = tables;
    keyBits_ = keyBits;
    bits_ = std::move(bits);
    labels_ = std::move(labels);
    return true;
}

LabelHashTables::Keys LabelHashTables::keys(const std::uint8_t* d) const {
    Keys out{};
    for (int t = 0; t < tables_; ++t) {
        std::uint32_t k = 0;
        const std::uint16_t* b = &bits_[static_cast<std::size_t>(t * keyBits_)];
        // Position 19 is bit 3 of byte 2. The first position drawn ends up as the key's highest
        // bit.
        for (int i = 0; i < keyBits_; ++i) k = (k << 1) | ((d[b[i] >> 3] >> (b[i] & 7)) & 1u);
        out[static_cast<std::size_t>(t)] = static_cast<std::uint16_t>(k);
    }
    return out;
}

LabelHashTables::Hit LabelHashTables::nearest(std::size_t label, const std::uint8_t* query, const Keys& keys,
                                              std::vector<std::uint32_t>& seen, std::uint32_t& stamp) const {
    Hit hit;
    const Label& l = labels_[label];
    const auto n = static_cast<std::size_t>(l.descriptors.rows);
    if (n == 0) return hit;
    if (seen.size() < n) seen.resize(n, 0);
    // A row is marked when its entry equals stamp, so raising stamp drops all earlier marks
    // without clearing the array. 0 is skipped because fresh entries hold it.
    if (++stamp == 0) {  // wrapped: forget every mark
        std::fill(seen.begin(), seen.end(), 0);
        stamp = 1;
    }
    const std::size_t buckets = std::size_t{1} << keyBits_;
    for (int t = 0; t < tables_; ++t) {
        const std::uint16_t* start = &l.start[static_cast<std::size_t>(t) * (buckets + 1)];
        const std::uint16_t* rows = &l.rows[static_cast<std::size_t>(t) * n];
        const std::uint16_t k = keys[static_cast<std::size_t>(t)];
        for (std::uint32_t i = start[k]; i < start[k + 1]; ++i) {
            const std::uint16_t r = rows[i];
            if (seen[r] == stamp) continue;
            seen[r] = stamp;
            const int d = hamming256(query, l.descriptors.ptr<std::uint8_t>(r));
            // On a tie the row met first stays nearest and the later one can become runner-up: 30
            // and then 30 gives distances 30 and 30.
            if (d < hit.distance) {
                hit.secondRow = hit.row;
                hit.secondDistance = hit.distance;
                hit.distance = d;
                hit.row = r;
            } else if (d < hit.secondDistance) {
                hit.secondRow = r;
                hit.secondDistance = d;
            }
        }
    }
    return hit;
}

}  // namespace vision
