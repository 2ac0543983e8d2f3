// A vocabulary tree over the binary descriptors of every label: each node
// splits its descriptors among `branching` children by the nearest of their
// centres (k-majority clustering, trained on a sample), and the leaves list
// their descriptors (label and keypoint, four bytes each; the descriptors
// themselves stay in the labels' own matrices, held once). Its depth grows
// with the database (about a dozen descriptors a leaf), so the work per
// query grows only with the logarithm of the database size. LabelMatcher
// uses it to find the labels a frame's descriptors vote for, and the
// runner-up each match is compared with.
#pragma once

#include "platform/tracking/vision/BinaryStream.h"

#include <opencv2/core.hpp>

#include <array>
#include <cstdint>
#include <vector>

namespace vision {

class VocabularyTree {
public:
    struct Options {
        int branching = 16;
        int descriptorsPerLeaf = 12;  // at least this many a leaf on average: sets the depth
        int trainingSample = 50000;   // descriptors the centres are trained on
        int iterations = 3;           // k-majority refinements per node
        int beam = 2;                 // children followed at each of the last two levels
        std::uint64_t seed = 0x7eee;
        int threads = 0;              // build() files the descriptors on this many threads; 0: one per usable core
    };

    // What one query found: its nearest and second-nearest descriptors among
    // those it looked at, as label and keypoint (keypoint -1 / distance 256
    // when none was seen).
    struct Nearest {
        int label = -1, keypoint = -1, distance = 256;
        int secondLabel = -1, secondKeypoint = -1, secondDistance = 256;
    };

    // At most this many labels (their index takes two bytes in the leaves).
    static constexpr std::size_t kMaxLabels = 65536;

    // One entry per label (at most kMaxLabels): its descriptors (CV_8U, 32
    // bytes per row, fewer than 65536 rows). The tree keeps these matrices (sharing their data)
    // and reads them at each query.
    void build(const std::vector<cv::Mat>& labelDescriptors, Options options);
    void build(const std::vector<cv::Mat>& labelDescriptors) { build(labelDescriptors, Options{}); }
    bool empty() const { return entryLabel_.empty(); }
    int depth() const { return depth_; }
    std::size_t leaves() const { return leafCount_; }

    // Safe to call from several threads at once.
    Nearest nearest(const std::uint8_t* query) const;

    // The trained tree (options and centres: the leaves follow from them),
    // for the saved database; load() takes the same descriptors build() was
    // given, and false means the data does not fit them.
    void save(ByteWriter& out) const;
    bool load(ByteReader& in, const std::vector<cv::Mat>& labelDescriptors);

private:
    using Descriptor = std::array<std::uint8_t, 32>;
    std::size_t leafOf(const std::uint8_t* d) const;  // index among the leaves
    void train(const cv::Mat& descriptors, std::vector<int> sample, std::size_t node, int level, cv::RNG& rng);
    void shape(int rows);  // depth and node counts from the options and the size
    // Takes the labels' descriptors and files each into its leaf.
    void fileDescriptors(const std::vector<cv::Mat>& labelDescriptors);

    Options options_;
    int depth_ = 0;
    std::size_t leafCount_ = 0, firstLeaf_ = 0;
    std::vector<Descriptor> centres_;     // complete tree: node n has children n*B+1 .. n*B+B
    std::vector<std::uint32_t> count_;    // descriptors under each node
    std::vector<std::uint32_t> leafStart_;  // leafCount_ + 1 offsets into the arrays below
    std::vector<std::uint16_t> entryLabel_;   // the descriptors, leaf by leaf: their label
    std::vector<std::uint16_t> entryKeypoint_;  // and their row in its descriptors
    std::vector<cv::Mat> labels_;          // each label's descriptors (shared, not copied)
    std::vector<const std::uint8_t*> labelData_;  // their first bytes
    std::vector<std::uint32_t> labelStart_;  // first stacked row of each label, and the total
};

}  // namespace vision
