#include "app/live/FrameCanvas.h"

#include <opencv2/imgproc.hpp>

#include "engine/render/FrameBuffer.h"

namespace app::live {

FrameCanvas::FrameCanvas(cv::Size size) : canvas_(size, CV_8UC3, cv::Scalar::all(0)) {}

void FrameCanvas::compose(const engine::FrameBuffer& frame, cv::Size screen) {
    const cv::Size drawn(frame.width(), frame.height());
    if (screen.area() <= 0 || drawn.area() <= 0) return;
    const Letterbox next = Letterbox::fit(screen, canvas_.size());
    // The borders only change when the screen turns.
    if (next.area() != layout_.area()) canvas_.setTo(cv::Scalar::all(0));
    layout_ = next;
    // The frame buffer is packed RGB, top row first: a view, no copy.
    const cv::Mat rgb(drawn, CV_8UC3, const_cast<std::uint8_t*>(frame.pixels().data()));
    cv::Mat target = canvas_(layout_.area());
    if (layout_.area().size() == drawn) {
        cv::cvtColor(rgb, target, cv::COLOR_RGB2BGR);
        return;
    }
    cv::resize(rgb, scaled_, layout_.area().size(), 0, 0, cv::INTER_AREA);
    cv::cvtColor(scaled_, target, cv::COLOR_RGB2BGR);
}

}  // namespace app::live
