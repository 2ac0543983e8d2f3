// A camera whose frames are pushed in (a page's camera callback): each
// pushed picture is read once, as BGR, the newest one wins, and the end
// comes after the last picture is read.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/tracking/live/PushedFrameSource.h"

namespace {

// width x height RGBA pixels of one colour, rows `stride` bytes apart.
std::vector<std::uint8_t> rgba(int width, int height, int stride, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(stride) * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * stride + x * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    return pixels;
}

TEST(PushedFrameSource, EachPictureIsReadOnceNewestFirstThenTheEnd) {
    tracking::PushedFrameSource camera;
    cv::Mat bgr;
    EXPECT_EQ(camera.read(bgr), tracking::FrameRead::Waiting);  // nothing pushed yet

    // Two pictures before a read: the second one, with its row padding left out.
    const auto first = rgba(4, 3, 16, 10, 20, 30);
    const auto second = rgba(4, 3, 20, 200, 100, 50);
    camera.pushRgba(first.data(), 4, 3, 16);
    camera.pushRgba(second.data(), 4, 3, 20);
    ASSERT_EQ(camera.read(bgr), tracking::FrameRead::Frame);
    ASSERT_EQ(bgr.size(), cv::Size(4, 3));
    ASSERT_EQ(bgr.type(), CV_8UC3);
    EXPECT_EQ(bgr.at<cv::Vec3b>(2, 3), cv::Vec3b(50, 100, 200));
    EXPECT_EQ(camera.size(), cv::Size(4, 3));
    EXPECT_EQ(camera.read(bgr), tracking::FrameRead::Waiting);  // read once only

    // The camera stops with a picture still unread: it is read, then the end.
    camera.pushRgba(first.data(), 4, 3, 16);
    camera.end();
    EXPECT_EQ(camera.read(bgr), tracking::FrameRead::Frame);
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(30, 20, 10));
    EXPECT_EQ(camera.read(bgr), tracking::FrameRead::Ended);
}

}  // namespace
#endif
