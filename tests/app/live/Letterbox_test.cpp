// The fixed canvas of the recording and the window: a portrait or landscape
// screen letterboxed into it, and window pixels mapped back to screen pixels
// (what turns a mouse click into a tap).
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include "app/live/Letterbox.h"

namespace {

using app::live::Letterbox;

TEST(Letterbox, FitsPortraitAndLandscapeScreensAndMapsPointsBack) {
    struct Case {
        cv::Size screen;
        cv::Rect area;
        cv::Point2d canvasPoint;
        bool inside;
        cv::Point2d screenPoint;
    };
    const cv::Size canvas{1280, 720};
    const Case cases[] = {
        // Portrait phone: a tall strip in the middle, black bars left and right.
        {{1080, 1920}, {437, 0, 405, 720}, {437 + 202.5, 360}, true, {540, 960}},
        {{1080, 1920}, {437, 0, 405, 720}, {100, 360}, false, {}},
        // Landscape phone: the whole canvas.
        {{1920, 1080}, {0, 0, 1280, 720}, {0, 0}, true, {0, 0}},
        {{1920, 1080}, {0, 0, 1280, 720}, {1280, 720}, true, {1920, 1080}},
        // A screen smaller than the canvas is scaled up.
        {{640, 360}, {0, 0, 1280, 720}, {640, 360}, true, {320, 180}},
    };
    for (const Case& c : cases) {
        const Letterbox box = Letterbox::fit(c.screen, canvas);
        EXPECT_EQ(box.area(), c.area) << c.screen;
        cv::Point2d p{-1, -1};
        EXPECT_EQ(box.toScreen(c.canvasPoint, p), c.inside) << c.screen << " " << c.canvasPoint;
        if (c.inside) {
            EXPECT_NEAR(p.x, c.screenPoint.x, 2.0) << c.screen << " " << c.canvasPoint;
            EXPECT_NEAR(p.y, c.screenPoint.y, 2.0) << c.screen << " " << c.canvasPoint;
        }
    }
    cv::Point2d p;
    EXPECT_FALSE(Letterbox::fit({0, 0}, canvas).toScreen({10, 10}, p));
}

}  // namespace
#endif
