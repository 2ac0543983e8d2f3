#include "platform/tracking/vision/LabelHashTables.h"

#include "platform/tracking/vision/Hamming.h"
#include "platform/tracking/vision/ParallelFor.h"

#include <algorithm>
#include <numeric>

namespace vision {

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
        label.descriptors = labelDescriptors[l];
        const int n = label.descriptors.rows;
        label.start.assign(static_cast<std::size_t>(tables_) * (buckets + 1), 0);
        label.bits = 1;
        while ((1 << label.bits) < n) ++label.bits;
        const std::size_t entries = static_cast<std::size_t>(tables_) * static_cast<std::size_t>(n);
        label.rows.assign((entries * static_cast<std::size_t>(label.bits) + 7) / 8 + 4, 0);
        if (n == 0) return;  // every bucket empty
        std::vector<Keys> keyOf(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) keyOf[static_cast<std::size_t>(r)] = keys(label.descriptors.ptr<std::uint8_t>(r));
        const auto put = [&](std::size_t i, int r) {
            const std::size_t at = i * static_cast<std::size_t>(label.bits);
            std::uint32_t word;
            std::memcpy(&word, &label.rows[at >> 3], sizeof word);
            word |= static_cast<std::uint32_t>(r) << (at & 7);
            std::memcpy(&label.rows[at >> 3], &word, sizeof word);
        };
        for (int t = 0; t < tables_; ++t) {
            std::uint16_t* start = &label.start[static_cast<std::size_t>(t) * (buckets + 1)];
            for (int r = 0; r < n; ++r) ++start[keyOf[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)] + 1];
            for (std::size_t k = 0; k < buckets; ++k) start[k + 1] = static_cast<std::uint16_t>(start[k + 1] + start[k]);
            std::vector<std::uint16_t> fill(start, start + buckets);
            const std::size_t first = static_cast<std::size_t>(t) * static_cast<std::size_t>(n);
            for (int r = 0; r < n; ++r) put(first + fill[keyOf[static_cast<std::size_t>(r)][static_cast<std::size_t>(t)]]++, r);
        }
    });
}

LabelHashTables::Keys LabelHashTables::keys(const std::uint8_t* d) const {
    Keys out{};
    for (int t = 0; t < tables_; ++t) {
        std::uint32_t k = 0;
        const std::uint16_t* b = &bits_[static_cast<std::size_t>(t * keyBits_)];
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
    if (++stamp == 0) {  // wrapped: forget every mark
        std::fill(seen.begin(), seen.end(), 0);
        stamp = 1;
    }
    const std::size_t buckets = std::size_t{1} << keyBits_;
    for (int t = 0; t < tables_; ++t) {
        const std::uint16_t* start = &l.start[static_cast<std::size_t>(t) * (buckets + 1)];
        const std::size_t first = static_cast<std::size_t>(t) * n;
        const std::uint16_t k = keys[static_cast<std::size_t>(t)];
        for (std::uint32_t i = start[k]; i < start[k + 1]; ++i) {
            const auto r = static_cast<std::size_t>(l.row(first + i));
            if (seen[r] == stamp) continue;
            seen[r] = stamp;
            const int d = hamming256(query, l.descriptors.ptr<std::uint8_t>(static_cast<int>(r)));
            if (d < hit.distance) {
                hit.secondRow = hit.row;
                hit.secondDistance = hit.distance;
                hit.distance = d;
                hit.row = static_cast<int>(r);
            } else if (d < hit.secondDistance) {
                hit.secondRow = static_cast<int>(r);
                hit.secondDistance = d;
            }
        }
    }
    return hit;
}

}  // namespace vision
