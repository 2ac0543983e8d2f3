#include "platform/tracking/vision/VocabularyTree.h"

#include "platform/tracking/vision/Hamming.h"
#include "platform/tracking/vision/ParallelFor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vision {

namespace {

// Descriptors filed at once by one thread: enough to outweigh handing the
// run over, few enough to share a million descriptors among many threads.
constexpr std::size_t kFilingChunk = 8192;

// spread[v] holds bit t of v in byte t, so that adding spread values counts
// eight bits at once (up to 255 additions before a byte could overflow).
const std::array<std::uint64_t, 256>& spreadTable() {
    // Built on the first call and shared afterwards. For v = 5, bits 0 and 2 are set, so the entry
    // is 0x10001: a one in byte 0 and a one in byte 2.
    static const std::array<std::uint64_t, 256> table = [] {
        std::array<std::uint64_t, 256> t{};
        for (unsigned v = 0; v < 256; ++v)
            for (unsigned bit = 0; bit < 8; ++bit)
                if (v & (1u << bit)) t[v] |= std::uint64_t{1} << (8 * bit);
        return t;
    }();
    return table;
}

// The bitwise majority of the given rows: each bit set where more than half
// of them have it set.
std::array<std::uint8_t, 32> majority(const cv::Mat& descriptors, const std::vector<int>& rows) {
    const auto& spread = spreadTable();
    if (rows.size() <= 127) {
        // Most nodes deep in the tree hold a handful of rows: the counts of
        // one byte's eight bits stay in the eight bytes of one word, where
        // adding 127 - n/2 to each sets its top bit exactly when the count
        // is over half, and a multiplication gathers those eight bits.
        std::array<std::uint64_t, 32> packed{};
        for (int r : rows) {
            const std::uint8_t* d = descriptors.ptr<std::uint8_t>(r);
            for (std::size_t b = 0; b < 32; ++b) packed[b] += spread[d[b]];
        }
        constexpr std::uint64_t kEachByte = 0x0101010101010101ull;
        const std::uint64_t bias = kEachByte * (127 - rows.size() / 2);
        std::array<std::uint8_t, 32> out{};
        for (std::size_t b = 0; b < 32; ++b)
            out[b] = static_cast<std::uint8_t>(((((packed[b] + bias) >> 7) & kEachByte) * 0x0102040810204080ull) >> 56);
        return out;
    }
    std::array<int, 256> ones{};
    std::array<std::uint64_t, 32> packed{};
    auto flush = [&] {
        for (int b = 0; b < 32; ++b)
            for (int t = 0; t < 8; ++t) ones[static_cast<std::size_t>(b * 8 + t)] += static_cast<int>((packed[static_cast<std::size_t>(b)] >> (8 * t)) & 0xff);
        packed.fill(0);
    };
    int pending = 0;
    for (int r : rows) {
        const std::uint8_t* d = descriptors.ptr<std::uint8_t>(r);
        for (std::size_t b = 0; b < 32; ++b) packed[b] += spread[d[b]];
        if (++pending == 255) {
            flush();
            pending = 0;
        }
    }
    flush();
    std::array<std::uint8_t, 32> out{};
    for (std::size_t bit = 0; bit < 256; ++bit)
        if (2 * ones[bit] > static_cast<int>(rows.size())) out[bit >> 3] |= static_cast<std::uint8_t>(1u << (bit & 7));
    return out;
}

}  // namespace

void VocabularyTree::build(const cv::Mat& descriptors, const std::vector<int>& rowLabel, Options options) {
    options_ = options;
    const int n = descriptors.rows;
    centres_.clear();
    count_.clear();
    leafStart_.clear();
    leafData_.clear();
    rows_.clear();
    labels_.clear();
    depth_ = 0;
    leafCount_ = 0;
    if (n == 0) return;
    CV_Assert(descriptors.type() == CV_8U && descriptors.cols == 32 && static_cast<int>(rowLabel.size()) == n);
    shape(n);
    const int b = std::max(2, options_.branching);
    centres_.assign(count_.size(), Descriptor{});

    // Centres from a sample of the descriptors, the same for the same data.
    cv::RNG rng(options_.seed);
    std::vector<int> sample(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) sample[static_cast<std::size_t>(i)] = i;
    const int keep = std::min(n, std::max(b, options_.trainingSample));
    for (int i = 0; i < keep; ++i) std::swap(sample[static_cast<std::size_t>(i)], sample[static_cast<std::size_t>(i + rng.uniform(0, n - i))]);
    sample.resize(static_cast<std::size_t>(keep));
    train(descriptors, std::move(sample), 0, 0, rng);

    // Every descriptor into its leaf; leaves stored one after the other.
    std::vector<std::uint32_t> leaf(static_cast<std::size_t>(n));
    parallelForChunks(leaf.size(), kFilingChunk, options_.threads, [&](std::size_t begin, std::size_t end) {
        for (std::size_t r = begin; r < end; ++r)
            leaf[r] = static_cast<std::uint32_t>(leafOf(descriptors.ptr<std::uint8_t>(static_cast<int>(r))));
    });
    leafStart_.assign(leafCount_ + 1, 0);
    for (const std::uint32_t l : leaf) ++leafStart_[l + 1];
    for (std::size_t i = 0; i < leafCount_; ++i) leafStart_[i + 1] += leafStart_[i];
    rows_.resize(static_cast<std::size_t>(n));
    std::vector<std::uint32_t> fill(leafStart_.begin(), leafStart_.end() - 1);
    for (int r = 0; r < n; ++r) rows_[fill[leaf[static_cast<std::size_t>(r)]]++] = r;
    fillLeaves(descriptors, rowLabel);
}

// Depends on the row count, branching and descriptorsPerLeaf alone, so load() arrives at the same
// shape as build(). With 5000 rows, 10 per leaf and branching 8, log 500 / log 8 = 2.99 is rounded
// down to depth 2: 73 nodes, 64 of them leaves, the first at index 9.
void VocabularyTree::shape(int rows) {
    const int b = std::max(2, options_.branching);
    const double levels = std::log(std::max(1.0, static_cast<double>(rows) / std::max(1, options_.descriptorsPerLeaf))) / std::log(b);
    depth_ = std::clamp(static_cast<int>(std::floor(levels)), 1, 5);
    std::size_t nodes = 0, width = 1;
    for (int level = 0; level <= depth_; ++level, width *= static_cast<std::size_t>(b)) nodes += width;
    // The loop has advanced `width` one level past the leaves, hence the division.
    leafCount_ = width / static_cast<std::size_t>(b);
    firstLeaf_ = nodes - leafCount_;
    count_.assign(nodes, 0);
}

// Derives the node counts, descriptor copies and labels from leafStart_ and rows_, which must be
// complete by now. build() and load() both end here.
void VocabularyTree::fillLeaves(const cv::Mat& descriptors, const std::vector<int>& rowLabel) {
    const auto b = static_cast<std::size_t>(std::max(2, options_.branching));
    std::fill(count_.begin(), count_.end(), 0);
    for (std::size_t i = 0; i < leafCount_; ++i) {
        // Counts of the inner nodes follow from the leaves.
        for (std::size_t node = firstLeaf_ + i, c = leafStart_[i + 1] - leafStart_[i]; c > 0;) {
            count_[node] += static_cast<std::uint32_t>(c);
            // The root has no parent, and node - 1 would wrap around as an unsigned number. With
            // branching 8 the walk from node 9 goes to 1 and then 0.
            if (node == 0) break;
            node = (node - 1) / b;
        }
    }
    leafData_.resize(rows_.size());
    labels_.resize(rows_.size());
    // Copies are stored in leaf order, so scanning a leaf reads consecutive memory instead of
    // jumping between descriptor rows.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        std::memcpy(leafData_[i].data(), descriptors.ptr<std::uint8_t>(rows_[i]), 32);
        labels_[i] = rowLabel[static_cast<std::size_t>(rows_[i])];
    }
}

// load() reads the fields in this same order. Seed, iterations and sample size serve training
// alone and are left out. The descriptors are not written either, so load() must be given them
// again with the same row order.
void VocabularyTree::save(ByteWriter& out) const {
    out.value(static_cast<std::int32_t>(options_.branching));
    out.value(static_cast<std::int32_t>(options_.descriptorsPerLeaf));
    out.value(static_cast<std::int32_t>(options_.beam));
    out.value(static_cast<std::uint64_t>(rows_.size()));
    out.values(centres_);
    out.values(leafStart_);
    out.values(rows_);
}

bool VocabularyTree::load(ByteReader& in, const cv::Mat& descriptors, const std::vector<int>& rowLabel) {
    std::int32_t branching = 0, perLeaf = 0, beam = 0;
    std::uint64_t rows = 0;
    std::vector<Descriptor> centres;
    std::vector<std::uint32_t> leafStart;
    std::vector<std::int32_t> order;
    if (!in.value(branching) || !in.value(perLeaf) || !in.value(beam) || !in.value(rows) || !in.values(centres) ||
        !in.values(leafStart) || !in.values(order))
        return false;
    const int n = descriptors.rows;
    // The upper limits on branching and beam match the fixed arrays in nearest(), which hold 8
    // nodes with 64 children each. A tree without rows is refused.
    if (branching < 2 || branching > 64 || perLeaf < 1 || beam < 1 || beam > 8 || rows != static_cast<std::uint64_t>(n) || n == 0 ||
        descriptors.type() != CV_8U || descriptors.cols != 32 || rowLabel.size() != static_cast<std::size_t>(n))
        return false;
    Options options = options_;
    options.branching = branching;
    options.descriptorsPerLeaf = perLeaf;
    options.beam = beam;
    // shape() reads options_, so the loaded values have to be in place before the call.
    options_ = options;
    shape(n);
    // The leaves must hold every row exactly once.
    if (centres.size() != count_.size() || leafStart.size() != leafCount_ + 1 || leafStart.front() != 0 ||
        leafStart.back() != static_cast<std::uint32_t>(n) || order.size() != static_cast<std::size_t>(n))
        return false;
    // With the first entry 0 and the last n, starts that never decrease keep each leaf's range
    // inside the rows.
    for (std::size_t i = 0; i < leafCount_; ++i)
        if (leafStart[i + 1] < leafStart[i]) return false;
    // There are n entries, so being in range and free of repeats is enough to prove that no row is
    // missing.
    std::vector<bool> seen(static_cast<std::size_t>(n), false);
    for (std::int32_t r : order) {
        if (r < 0 || r >= n || seen[static_cast<std::size_t>(r)]) return false;
        seen[static_cast<std::size_t>(r)] = true;
    }
    centres_ = std::move(centres);
    leafStart_ = std::move(leafStart);
    rows_ = std::move(order);
    fillLeaves(descriptors, rowLabel);
    return true;
}

void VocabularyTree::train(const cv::Mat& descriptors, std::vector<int> sample, std::size_t node, int level, cv::RNG& rng) {
    if (level == depth_) return;
    const auto b = static_cast<std::size_t>(std::max(2, options_.branching));
    const std::size_t first = node * b + 1;
    // Initial centres: distinct members of the sample; a node with fewer
    // members than children repeats its own centre, and ties go to the first.
    for (std::size_t j = 0; j < b; ++j) {
        if (j < sample.size()) {
            const std::size_t pick = j + static_cast<std::size_t>(rng.uniform(0, static_cast<int>(sample.size() - j)));
            std::swap(sample[j], sample[pick]);
            std::memcpy(centres_[first + j].data(), descriptors.ptr<std::uint8_t>(sample[j]), 32);
        } else {
            centres_[first + j] = centres_[node];
        }
    }
    std::vector<std::vector<int>> parts(b);
    std::vector<std::uint16_t> nearest(sample.size());  // the child each member goes to
    // Only the top nodes hold enough of the sample to be worth several threads.
    const int threads = sample.size() >= 2 * kFilingChunk ? options_.threads : 1;
    for (int iteration = 0;; ++iteration) {
        parallelForChunks(sample.size(), kFilingChunk, threads, [&](std::size_t begin, std::size_t end) {
            int distance = 0;
            for (std::size_t i = begin; i < end; ++i)
                nearest[i] = static_cast<std::uint16_t>(
                    nearestDescriptor(descriptors.ptr<std::uint8_t>(sample[i]), centres_[first].data(), b, distance));
        });
        for (auto& p : parts) p.clear();
        for (std::size_t i = 0; i < sample.size(); ++i) parts[nearest[i]].push_back(sample[i]);
        if (iteration == options_.iterations) break;
        for (std::size_t j = 0; j < b; ++j)
            if (!parts[j].empty()) centres_[first + j] = majority(descriptors, parts[j]);
    }
    sample.clear();
    sample.shrink_to_fit();
    for (std::size_t j = 0; j < b; ++j) train(descriptors, std::move(parts[j]), first + j, level + 1, rng);
}

std::size_t VocabularyTree::leafOf(const std::uint8_t* d) const {
    const auto b = static_cast<std::size_t>(std::max(2, options_.branching));
    std::size_t node = 0;
    for (int level = 0; level < depth_; ++level) {
        const std::size_t first = node * b + 1;
        int distance = 0;
        node = first + nearestDescriptor(d, centres_[first].data(), b, distance);
    }
    return node - firstLeaf_;
}

VocabularyTree::Nearest VocabularyTree::nearest(const std::uint8_t* query) const {
    Nearest out;
    if (rows_.empty()) return out;
    const auto b = static_cast<std::size_t>(std::max(2, options_.branching));
    const std::size_t beam = static_cast<std::size_t>(std::clamp(options_.beam, 1, 8));
    // Greedy descent, then at each of the last two levels the greedy path's
    // child and the nearest others, `beam` nodes in all. The greedy path is
    // the one build() filed every descriptor by, so a query equal to an
    // indexed descriptor always reaches its leaf.
    std::array<std::pair<int, std::size_t>, 8 * 64> next{};
    std::array<std::size_t, 8> current{};
    std::size_t held = 1;
    current[0] = 0;
    for (int level = 0; level < depth_; ++level) {
        std::size_t found = 0, greedy = 0;
        for (std::size_t h = 0; h < held; ++h) {
            const std::size_t first = current[h] * b + 1;
            for (std::size_t j = 0; j < b && found < next.size(); ++j) {
                // Nodes without rows beneath them are passed over, so the search does not spend
                // its beam on empty leaves.
                if (count_[first + j] == 0) continue;
                next[found] = {hamming256(query, centres_[first + j].data()), first + j};
                // Slot 0 of `current` holds the greedy path, so its children alone compete for the
                // greedy place.
                if (h == 0 && next[found].first < next[greedy].first) greedy = found;
                ++found;
            }
        }
        if (found == 0) break;
        // The greedy child moves to slot 0 and the sort starts behind it, so it survives even when
        // other nodes are nearer. With a beam of 3 the search keeps it and the two nearest others.
        std::swap(next[0], next[greedy]);
        // Upper levels keep one node. In a tree of depth 1 or 2 the beam applies from the root
        // down.
        const std::size_t keep = std::min(found, level >= depth_ - 2 ? beam : std::size_t{1});
        std::partial_sort(next.begin() + 1, next.begin() + static_cast<std::ptrdiff_t>(keep), next.begin() + static_cast<std::ptrdiff_t>(found));
        for (std::size_t k = 0; k < keep; ++k) current[k] = next[k].second;
        held = keep;
    }
    for (std::size_t h = 0; h < held; ++h) {
        const std::size_t leaf = current[h] - firstLeaf_;
        for (std::uint32_t i = leafStart_[leaf]; i < leafStart_[leaf + 1]; ++i) {
            const int d = hamming256(query, leafData_[i].data());
            // A new best pushes the old one into second place: with a best of 40, a row at 30
            // makes the pair 30 and 40, and a later one at 35 makes it 30 and 35. On equal
            // distances the row met first stays ahead. The second row may carry the same label as
            // the first.
            if (d < out.distance) {
                out.secondRow = out.row;
                out.secondDistance = out.distance;
                out.row = rows_[i];
                out.distance = d;
                out.label = labels_[i];
            } else if (d < out.secondDistance) {
                out.secondRow = rows_[i];
                out.secondDistance = d;
            }
        }
    }
    return out;
}

}  // namespace vision
