/*
 * Draws notices onto plain grey canvases and judges them by counting pixels, with no stored
 * picture to compare. The rectangle that draw returns is the reference for the checks: pixels
 * outside it must keep the grey, and those inside must show a dark band with light letters. An
 * empty rectangle means nothing was drawn.
 */
#include "app/live/NoticeOverlay.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <string>

namespace app::live {
namespace {

const cv::Vec3b kGrey(120, 120, 120);

// A notice's band darkens the canvas under it and carries light letters;
// nothing outside the band changes.
TEST(NoticeOverlay, DrawsLightLettersOnADarkBandInsideTheScreen) {
    struct Case {
        const char* text;
        NoticePlace place;
        cv::Rect screen;
    };
    const Case cases[] = {
        {"Saved", NoticePlace::Bottom, {0, 0, 1280, 720}},
        {"The video has ended\nR: play again", NoticePlace::Middle, {437, 0, 405, 720}},
        // Too long for one line on a narrow portrait screen: the words wrap inside it.
        {"Keys: P photo, O album, Esc quit, R replay, and a line much longer than the screen", NoticePlace::Top,
         {437, 0, 405, 720}},
    };
    NoticeOverlay notices;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        cv::Mat canvas(720, 1280, CV_8UC3, cv::Scalar(kGrey[0], kGrey[1], kGrey[2]));
        const cv::Rect band = notices.draw(canvas, c.screen, c.text, c.place);
        ASSERT_GT(band.area(), 0);
        EXPECT_EQ(band & c.screen, band);
        // Integer halves can shift a centre by one pixel. The narrow screen's centre is 437 + 202
        // = 639; a 300-pixel band starting at 490 has its centre at 640 and still passes.
        EXPECT_LE(std::abs((band.x + band.width / 2) - (c.screen.x + c.screen.width / 2)), 1);
        int light = 0, dark = 0;
        for (int y = 0; y < canvas.rows; ++y)
            for (int x = 0; x < canvas.cols; ++x) {
                const cv::Vec3b p = canvas.at<cv::Vec3b>(y, x);
                if (!band.contains({x, y})) {
                    ASSERT_EQ(p, kGrey) << "outside the band at " << x << "," << y;
                    continue;
                }
                // Each comparison adds 0 or 1. Smoothed letter edges between the two limits count
                // as neither light nor dark.
                light += p[0] > 230 && p[1] > 230 && p[2] > 230;
                dark += p[0] < 50 && p[1] < 50 && p[2] < 50;
            }
        EXPECT_GT(light, 20) << "no letters drawn";
        EXPECT_GT(dark, band.area() / 2) << "no band under the letters";
    }
}

TEST(NoticeOverlay, NothingIsDrawnForAnEmptyTextOrScreen) {
    NoticeOverlay notices;
    cv::Mat canvas(100, 100, CV_8UC3, cv::Scalar::all(120));
    EXPECT_EQ(notices.draw(canvas, {0, 0, 100, 100}, "", NoticePlace::Middle), cv::Rect());
    EXPECT_EQ(notices.draw(canvas, {0, 0, 0, 100}, "Saved", NoticePlace::Middle), cv::Rect());
    // countNonZero takes a single channel only, so reshape(1) views the 100x100 colour canvas as
    // 100 rows of 300 values.
    EXPECT_EQ(cv::countNonZero(canvas.reshape(1) != 120), 0);
}

}  // namespace
}  // namespace app::live
