#include "tools/vision/testkit/SequenceGenerator.h"
#include "VisionTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace vision;

TEST(SequenceGenerator, PotLinesAndAlignmentError) {
    std::ostringstream out;
    writePotLine(out, {cv::Point2f{1, 2}, cv::Point2f{3.5f, 4}, cv::Point2f{5, 6.25f}, cv::Point2f{-7, 8}});
    EXPECT_EQ(out.str(), "1.00 2.00 3.50 4.00 5.00 6.25 -7.00 8.00\n");
    const Quad a{cv::Point2f{0, 0}, cv::Point2f{10, 0}, cv::Point2f{10, 10}, cv::Point2f{0, 10}};
    Quad b = a;
    for (auto& p : b) p.x += 3;
    EXPECT_DOUBLE_EQ(alignmentError(a, b), 3.0);
}

// The same seed gives the same frames; the ground truth follows the motion,
// the label leaves the view in an out-of-view passage and the hand covers part of it.
TEST(SequenceGenerator, DeterministicWithTruthThatFollowsTheScene) {
    SequenceOptions o;
    o.frameSize = {320, 240};
    o.frames = 32;
    o.seed = 9;
    o.occlusion = true;
    o.outOfView = {{24, 32}};
    auto run = [&](std::vector<std::vector<LabelTruth>>& truths) {
        SequenceGenerator gen({visiontest::sequenceLabel("Lunaro_Tinto")}, o);
        std::vector<cv::Mat> frames;
        cv::Mat f;
        std::vector<LabelTruth> t;
        while (gen.next(f, t)) {
            frames.push_back(f.clone());
            truths.push_back(t);
        }
        return frames;
    };
    std::vector<std::vector<LabelTruth>> t1, t2;
    const auto f1 = run(t1), f2 = run(t2);
    ASSERT_EQ(f1.size(), 32u);
    for (std::size_t i = 0; i < f1.size(); ++i) {
        EXPECT_EQ(cv::norm(f1[i], f2[i], cv::NORM_INF), 0.0) << i;
        EXPECT_EQ(alignmentError(t1[i][0].corners, t2[i][0].corners), 0.0);
    }
    EXPECT_GT(t1[0][0].visible, 0.99);
    double minVisible = 1;
    for (int i = 11; i < 22; ++i) minVisible = std::min(minVisible, t1[static_cast<std::size_t>(i)][0].visible);
    EXPECT_LT(minVisible, 0.9);   // the hand
    EXPECT_GT(minVisible, 0.2);
    EXPECT_EQ(t1[29][0].inFrame, 0.0);  // out of view
    EXPECT_GT(t1[0][0].pose.translation[2], 0.1);
}

// A zoom-in starts at zoomFromMetres and ends at distanceMetres, the label
// growing steadily in the frame.
TEST(SequenceGenerator, ZoomInClosesFromFarToNear) {
    SequenceOptions o;
    o.frameSize = {320, 240};
    o.frames = 20;
    o.zoomFromMetres = 0.6;
    o.distanceMetres = 0.15;
    SequenceGenerator gen({visiontest::sequenceLabel("Lunaro_Tinto")}, o);
    cv::Mat f;
    std::vector<LabelTruth> t;
    std::vector<double> distance;
    while (gen.next(f, t)) distance.push_back(t[0].pose.translation[2]);
    ASSERT_EQ(distance.size(), 20u);
    EXPECT_NEAR(distance.front(), 0.6, 0.6 * 0.15);
    EXPECT_NEAR(distance.back(), 0.15, 0.15 * 0.15);
    EXPECT_LT(distance[15], distance[5]);
}
