#include "platform/tracking/vision/BinaryStream.h"
#include "platform/tracking/vision/Hamming.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelHashTables.h"
#include "platform/tracking/vision/LabelMatcher.h"
#include "platform/tracking/vision/VocabularyTree.h"
#include "tools/vision/testkit/LabelArt.h"

#include <gtest/gtest.h>

using namespace vision;

namespace {

// Each row is 256 random bits; two unrelated rows differ in about 128 of them, so a close
// neighbour by chance is most unlikely.
cv::Mat randomDescriptors(int rows, std::uint64_t seed) {
    cv::Mat d(rows, 32, CV_8U);
    cv::RNG rng(seed);
    rng.fill(d, cv::RNG::UNIFORM, 0, 256);
    return d;
}

// A bit may be drawn twice and flip back, so the result differs in at most the given number of
// bits. Bit 77, for example, is bit 5 of byte 9. The clone keeps the indexed row unchanged.
cv::Mat flipBits(const cv::Mat& row, int bits, cv::RNG& rng) {
    cv::Mat out = row.clone();
    for (int i = 0; i < bits; ++i) {
        const int b = rng.uniform(0, 256);
        out.at<uchar>(0, b / 8) ^= static_cast<uchar>(1u << (b % 8));
    }
    return out;
}

}  // namespace

// Every indexed descriptor leads back to itself, with its label and a
// different runner-up; a slightly changed one mostly still finds its source;
// the depth grows with the number of descriptors.
TEST(VocabularyTree, FindsIndexedDescriptorsAndGrowsWithTheDatabase) {
    const cv::Mat d = randomDescriptors(6000, 3);
    std::vector<int> label(6000);
    // 150 rows per label give 40 labels: row 149 is label 0, row 150 is label 1.
    for (int r = 0; r < 6000; ++r) label[static_cast<std::size_t>(r)] = r / 150;
    VocabularyTree tree;
    tree.build(d, label);
    cv::RNG rng(9);
    int near = 0;
    for (int r = 0; r < 6000; r += 7) {
        const VocabularyTree::Nearest n = tree.nearest(d.ptr<std::uint8_t>(r));
        ASSERT_EQ(n.row, r);
        EXPECT_EQ(n.distance, 0);
        EXPECT_EQ(n.label, label[static_cast<std::size_t>(r)]);
        EXPECT_NE(n.secondRow, r);
        EXPECT_EQ(n.secondDistance, hamming256(d.ptr<std::uint8_t>(r), d.ptr<std::uint8_t>(n.secondRow)));
        near += tree.nearest(flipBits(d.row(r), 6, rng).ptr<std::uint8_t>()).row == r;
    }
    // 858 rows are queried and 0.6 * 857 is 514.2, so at least 515 of the changed ones must find
    // their source.
    EXPECT_GT(near, 0.6 * (6000 / 7));

    VocabularyTree small, large;
    small.build(d.rowRange(0, 300), std::vector<int>(label.begin(), label.begin() + 300));
    const cv::Mat many = randomDescriptors(60000, 4);
    large.build(many, std::vector<int>(60000, 0));
    EXPECT_LT(small.depth(), tree.depth());
    EXPECT_LT(tree.depth(), large.depth());

    VocabularyTree empty;
    empty.build(cv::Mat(), {});
    EXPECT_EQ(empty.nearest(d.ptr<std::uint8_t>(0)).row, -1);
}

TEST(LabelHashTables, NearestAndRunnerUpWithinOneLabel) {
    const std::vector<cv::Mat> labels{randomDescriptors(900, 5), randomDescriptors(700, 6), cv::Mat()};
    LabelHashTables tables;
    tables.build(labels);
    std::vector<std::uint32_t> seen;
    // Both are passed on from call to call, also when the label changes from 900 rows to 700 and
    // then to none.
    std::uint32_t stamp = 0;
    for (std::size_t l = 0; l < 2; ++l)
        for (int r = 0; r < labels[l].rows; r += 13) {
            const std::uint8_t* q = labels[l].ptr<std::uint8_t>(r);
            const LabelHashTables::Hit hit = tables.nearest(l, q, tables.keys(q), seen, stamp);
            ASSERT_EQ(hit.row, r);
            EXPECT_EQ(hit.distance, 0);
            EXPECT_NE(hit.secondRow, r);
        }
    const std::uint8_t* q = labels[0].ptr<std::uint8_t>(0);
    EXPECT_EQ(tables.nearest(2, q, tables.keys(q), seen, stamp).row, -1);
}

// The indexes come out the same whatever the number of threads that build
// them: the saved database of a folder must not depend on the machine's
// cores. 60000 rows, so that the tree's top nodes are trained on several
// threads too. Their hash is that of the indexes these rows gave when the
// tree was built on one thread with plain bit counts: the faster build
// must not change a saved database either.
TEST(VocabularyTree, BuildsTheSameTreeAndTablesOnAnyNumberOfThreads) {
    const cv::Mat d = randomDescriptors(60000, 11);
    std::vector<int> label(60000);
    std::vector<cv::Mat> perLabel;
    for (int r = 0; r < 60000; ++r) label[static_cast<std::size_t>(r)] = r / 1000;
    for (int l = 0; l < 60; ++l) perLabel.push_back(d.rowRange(l * 1000, (l + 1) * 1000));
    const auto saved = [&](int threads) {
        VocabularyTree::Options options;
        options.threads = threads;
        VocabularyTree tree;
        tree.build(d, label, options);
        LabelHashTables tables;
        tables.build(perLabel, LabelHashTables::kTables, LabelHashTables::kKeyBits, LabelHashTables::kSeed, threads);
        std::vector<std::uint8_t> bytes;
        ByteWriter out(bytes);
        tree.save(out);
        tables.save(out);
        return bytes;
    };
    const std::vector<std::uint8_t> one = saved(1);
    EXPECT_EQ(hashBytes(one.data(), one.size()), 0x193e10a0f9d875d1ull);
    EXPECT_EQ(saved(7), one);
    EXPECT_EQ(saved(0), one);
}

// The nearest of a run of descriptors is the first of equals, as hamming256
// over each in turn would find it: the tree files descriptors by it.
TEST(Hamming, NearestDescriptorIsTheFirstOfEquals) {
    cv::Mat rows = cv::Mat::zeros(4, 32, CV_8U);
    rows.at<uchar>(0, 0) = 0x0f;  // 4 bits from zero
    rows.at<uchar>(1, 5) = 0x03;  // 2
    rows.at<uchar>(2, 31) = 0x81; // 2
    rows.at<uchar>(3, 9) = 0xff;  // 8
    const cv::Mat zero = cv::Mat::zeros(1, 32, CV_8U);
    int distance = -1;
    EXPECT_EQ(nearestDescriptor(zero.ptr<std::uint8_t>(), rows.ptr<std::uint8_t>(), 4, distance), 1u);
    EXPECT_EQ(distance, 2);
    EXPECT_EQ(nearestDescriptor(rows.ptr<std::uint8_t>(3), rows.ptr<std::uint8_t>(), 4, distance), 3u);
    EXPECT_EQ(distance, 0);
    EXPECT_EQ(nearestDescriptor(zero.ptr<std::uint8_t>(), rows.ptr<std::uint8_t>(), 0, distance), 0u);
    EXPECT_EQ(distance, 257);
}

// On real label descriptors: a label's own descriptors match that label at
// the same keypoint; a descriptor another label holds just as well matches
// nothing; excluded labels are not matched, included ones are without votes.
TEST(LabelMatcher, MatchesTheOwnLabelAndDropsWhatLabelsShare) {
    LabelDatabase db;
    for (const char* name : {"Lunaro_Tinto", "Morvena_Vospel", "Morvena_Halvic"}) ASSERT_TRUE(db.addLabel(name, drawLabel(name), 0.08));
    db.prepare();
    const int tinto = db.find("Lunaro_Tinto");
    const cv::Mat& own = db.label(static_cast<std::size_t>(tinto)).descriptors;
    LabelMatcher matcher;
    std::vector<LabelMatcher::Match> matches;
    matcher.match(db, own, {}, {}, MatcherOptions{}, matches);
    int same = 0;
    for (const auto& m : matches) {
        EXPECT_EQ(m.label, tinto);
        // Counts exact hits only; the query index can equal the keypoint index because own holds
        // one row per keypoint.
        same += m.keypoint == m.query && m.distance == 0;
    }
    EXPECT_GT(same, 0.8 * own.rows);
    ASSERT_FALSE(matcher.shortlist().empty());
    EXPECT_EQ(matcher.shortlist().front(), tinto);

    std::vector<bool> exclude(db.size(), false);
    exclude[static_cast<std::size_t>(tinto)] = true;
    matcher.match(db, own, exclude, {}, MatcherOptions{}, matches);
    // Also shows that match() replaces old results: Tinto's matches from the first call would fail
    // here if they were still in the vector.
    for (const auto& m : matches) EXPECT_NE(m.label, tinto);

    MatcherOptions noVotes;
    // A threshold of 1048576 votes keeps the labels from getting in by votes, so the matches
    // further down can come only from the include list.
    noVotes.minVotes = 1 << 20;
    matcher.match(db, own, {}, {}, noVotes, matches);
    EXPECT_TRUE(matches.empty());
    matcher.match(db, own, {}, {tinto}, noVotes, matches);
    EXPECT_GT(matches.size(), 0.8 * own.rows);

    // The same picture under two names: every descriptor is as near in both.
    LabelDatabase twins;
    ASSERT_TRUE(twins.addLabel("Lunaro_A", drawLabel("Lunaro_Tinto"), 0.08));
    ASSERT_TRUE(twins.addLabel("Lunaro_B", drawLabel("Lunaro_Tinto"), 0.08));
    twins.prepare();
    matcher.match(twins, twins.label(0).descriptors, {}, {}, MatcherOptions{}, matches);
    EXPECT_TRUE(matches.empty()) << matches.size();
}
