// The live canvas a drawn frame is letterboxed into: fixed for a recording,
// turning with the screen for a phone's page, so a turned phone's screen
// fills the page instead of a strip in its middle.
#ifdef QUELVARO_HAS_LIVE
#include <gtest/gtest.h>

#include "app/live/FrameCanvas.h"
#include "engine/render/FrameBuffer.h"

namespace {

using app::live::FrameCanvas;

TEST(FrameCanvas, TurnsWithTheScreenOnlyWhenAsked) {
    struct Case {
        bool turns;
        cv::Size screen;
        cv::Size canvas;
        cv::Rect area;
    };
    const Case cases[] = {
        // A recording keeps its size: a landscape screen sits in a strip.
        {false, {1920, 1080}, {780, 1688}, {0, 624, 780, 439}},
        {false, {1080, 1920}, {780, 1688}, {0, 150, 780, 1387}},
        // A page turns: the landscape screen fills the turned canvas.
        {true, {1920, 1080}, {1688, 780}, {150, 0, 1387, 780}},
        {true, {1080, 1920}, {780, 1688}, {0, 150, 780, 1387}},
    };
    for (const Case& c : cases) {
        FrameCanvas canvas({780, 1688}, c.turns);
        const engine::FrameBuffer frame(c.screen.width / 4, c.screen.height / 4);
        canvas.compose(frame, c.screen);
        EXPECT_EQ(canvas.size(), c.canvas) << c.turns << " " << c.screen;
        EXPECT_EQ(canvas.image().size(), c.canvas);
        EXPECT_EQ(canvas.layout().area(), c.area) << c.turns << " " << c.screen;
    }
}

TEST(FrameCanvas, TurnedBackClearsWhatTheLandscapeLeft) {
    FrameCanvas canvas({40, 80}, true);
    engine::FrameBuffer white(16, 9);
    white.clear({1, 1, 1, 1});
    canvas.compose(white, {16, 9});
    ASSERT_EQ(canvas.size(), cv::Size(80, 40));
    canvas.compose(engine::FrameBuffer(9, 16), {9, 16});
    ASSERT_EQ(canvas.size(), cv::Size(40, 80));
    // Outside the portrait screen's strip: black, not the landscape's white.
    EXPECT_EQ(cv::countNonZero(canvas.image().reshape(1).rowRange(0, 2)), 0);
}

}  // namespace
#endif
