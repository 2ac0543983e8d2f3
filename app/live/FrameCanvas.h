// The drawn frame letterboxed into a fixed-size BGR canvas, as the recording
// and the window show it, with the live app's notices laid over it. The
// canvas and the scratch image are reused, so a running app composes
// without allocating. Called by the live loop.
#pragma once

#include <opencv2/core.hpp>

#include <string>

#include "app/live/Letterbox.h"
#include "app/live/NoticeOverlay.h"

namespace engine {
class FrameBuffer;
}

namespace app::live {

class FrameCanvas {
public:
    explicit FrameCanvas(cv::Size size);

    // The frame shows a screen of `screen` pixels; it may have been drawn
    // smaller (at the canvas's scale, then it is copied as it is).
    void compose(const engine::FrameBuffer& frame, cv::Size screen);
    // Lays a short text over the screen's part of the canvas (until the next
    // compose): a toast near its bottom, or a message in its middle.
    // Returns where it went.
    cv::Rect drawNotice(const std::string& text, NoticePlace place) {
        return notices_.draw(canvas_, layout_.area(), text, place);
    }
    // The whole canvas one colour (BGR) and the screen's place: a screen of
    // the live app's own, with no world frame.
    void blank(const cv::Scalar& bgr) {
        canvas_.setTo(bgr);
        layout_ = Letterbox::fit(canvas_.size(), canvas_.size());
    }

    const cv::Mat& image() const { return canvas_; }
    cv::Size size() const { return canvas_.size(); }
    // The layout of the last composed frame.
    const Letterbox& layout() const { return layout_; }

private:
    cv::Mat canvas_;
    cv::Mat scaled_;
    Letterbox layout_;
    NoticeOverlay notices_;
};

}  // namespace app::live
