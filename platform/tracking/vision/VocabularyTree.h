// A vocabulary tree over the binary descriptors of every label: each node
// splits its descriptors among `branching` children by the nearest of their
// centres (k-majority clustering, trained on a sample), and the leaves keep
// their descriptors side by side, so that a query reads one short run of
// memory per leaf it visits. Its depth grows with the database (about a
// dozen descriptors a leaf), so the work per query grows only with the
// logarithm of the database size. LabelMatcher uses it to find the labels a
// frame's descriptors vote for, and the runner-up each match is compared with.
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
    // those it looked at (row -1 / distance 256 when none was seen).
    struct Nearest {
        int row = -1, distance = 256, label = -1;
        int secondRow = -1, secondDistance = 256;
    };

    // `descriptors`: CV_8U, 32 bytes per row; `rowLabel[r]` the label of row r.
    void build(const cv::Mat& descriptors, const std::vector<int>& rowLabel, Options options);
    void build(const cv::Mat& descriptors, const std::vector<int>& rowLabel) { build(descriptors, rowLabel, Options{}); }
    bool empty() const { return rows_.empty(); }
    int depth() const { return depth_; }
    std::size_t leaves() const { return leafCount_; }

    // Safe to call from several threads at once.
    Nearest nearest(const std::uint8_t* query) const;

    // The trained tree (options, centres, which rows each leaf holds), for
    // the saved database; load() takes the same descriptors and labels that
    // build() was given, and false means the data does not fit them.
    void save(ByteWriter& out) const;
    bool load(ByteReader& in, const cv::Mat& descriptors, const std::vector<int>& rowLabel);

private:
    using Descriptor = std::array<std::uint8_t, 32>;
    std::size_t leafOf(const std::uint8_t* d) const;  // index among the leaves
    void train(const cv::Mat& descriptors, std::vector<int> sample, std::size_t node, int level, cv::RNG& rng);
    void shape(int rows);                       // depth and node counts from the options and the size
    void fillLeaves(const cv::Mat& descriptors, const std::vector<int>& rowLabel);  // from rows_ and leafStart_

    Options options_;
    int depth_ = 0;
    std::size_t leafCount_ = 0, firstLeaf_ = 0;
    std::vector<Descriptor> centres_;     // complete tree: node n has children n*B+1 .. n*B+B
    std::vector<std::uint32_t> count_;    // descriptors under each node
    std::vector<std::uint32_t> leafStart_;  // leafCount_ + 1 offsets into the arrays below
    std::vector<Descriptor> leafData_;    // the descriptors, leaf by leaf
    std::vector<std::int32_t> rows_;      // their rows
    std::vector<std::int32_t> labels_;    // their labels
};

}  // namespace vision
