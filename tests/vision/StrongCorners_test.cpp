#include "platform/tracking/vision/StrongCorners.h"
#include "tools/vision/testkit/LabelArt.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

using namespace vision;

// The corners, their order included, are OpenCV's: the points to track of
// every saved database depend on them. A label, noise (sharp and blurred)
// at widths that leave vector tails, equal scores, a flat image, and
// spacings above and below one pixel.
TEST(StrongCorners, AreOpenCvsGoodFeaturesToTrack) {
    cv::RNG rng(17);
    const auto noise = [&](int w, int h, double blur) {
        cv::Mat m(h, w, CV_8U);
        rng.fill(m, cv::RNG::UNIFORM, 0, 256);
        if (blur > 0) cv::GaussianBlur(m, m, cv::Size(), blur);
        return m;
    };
    cv::Mat squares = cv::Mat::zeros(64, 96, CV_8U);  // equal corners: ties broken as OpenCV breaks them
    for (int x = 8; x < 90; x += 20) cv::rectangle(squares, cv::Rect(x, 20, 10, 10), cv::Scalar(255), cv::FILLED);
    cv::Mat label;
    cv::cvtColor(drawLabel("Lunaro_Tinto"), label, cv::COLOR_BGR2GRAY);
    const std::vector<std::pair<const char*, cv::Mat>> images{
        {"label", label},
        {"noise 53x71", noise(53, 71, 0)},
        {"blurred noise 131x48", noise(131, 48, 2.5)},
        {"squares", squares},
        {"flat", cv::Mat(50, 50, CV_8U, cv::Scalar(90))},
        {"one row", noise(40, 1, 0)},
    };
    for (const auto& [what, image] : images)
        for (const auto& [maxCorners, minDistance] : {std::pair{440, 24.6}, {0, 0.5}, {25, 4.0}}) {
            std::vector<cv::Point2f> expected;
            cv::goodFeaturesToTrack(image, expected, maxCorners, 0.01, minDistance, cv::noArray(), 5);
            EXPECT_EQ(strongCorners(image, maxCorners, 0.01, minDistance), expected)
                << what << ", at most " << maxCorners << ", " << minDistance << " px apart";
        }
}
