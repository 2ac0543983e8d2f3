/*
 * Passes camera frames through a single mutex-guarded slot: a push converts into it and marks it
 * fresh, a read copies it out and clears the mark.
 */
#include "platform/tracking/live/PushedFrameSource.h"

#include <opencv2/imgproc.hpp>

namespace tracking {

void PushedFrameSource::pushRgba(const std::uint8_t* pixels, int width, int height, int stride) {
    if (!pixels || width <= 0 || height <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    // Wraps the caller's pixels without copying, so they need to stay valid only until this call
    // returns.
    const cv::Mat rgba(height, width, CV_8UC4, const_cast<std::uint8_t*>(pixels),
                       stride > 0 ? static_cast<std::size_t>(stride) : rowBytes);
    std::lock_guard lock(mutex_);
    cv::cvtColor(rgba, latest_, cv::COLOR_RGBA2BGR);
    fresh_ = true;
}

void PushedFrameSource::end() {
    std::lock_guard lock(mutex_);
    ended_ = true;
}

FrameRead PushedFrameSource::read(cv::Mat& bgr) {
    std::lock_guard lock(mutex_);
    if (!fresh_) return ended_ ? FrameRead::Ended : FrameRead::Waiting;
    // Copied: the reader's buffer may be shared on (the tracking backend keeps the frame).
    latest_.copyTo(bgr);
    fresh_ = false;
    return FrameRead::Frame;
}

cv::Size PushedFrameSource::size() const {
    std::lock_guard lock(mutex_);
    // Still the last pushed frame's size after read(); 0 x 0 before the first push.
    return latest_.size();
}

}  // namespace tracking
