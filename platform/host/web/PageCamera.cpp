#include "platform/host/web/PageCamera.h"

#include <emscripten.h>

#include <opencv2/imgproc.hpp>

namespace tracking {

FrameRead PageCamera::read(cv::Mat& bgr) {
    // The video's size, 0 when it has no new picture, -1 once it stopped.
    const int width = EM_ASM_INT({ return Module.quelvaroCamera.width(); });
    const int height = EM_ASM_INT({ return Module.quelvaroCamera.height(); });
    if (width < 0) return FrameRead::Ended;
    if (width == 0 || height == 0) return FrameRead::Waiting;
    rgba_.create(height, width, CV_8UC4);
    const int got = EM_ASM_INT({ return Module.quelvaroCamera.grab($0, $1, $2); }, rgba_.data, width, height);
    if (got < 0) return FrameRead::Ended;
    if (got == 0) return FrameRead::Waiting;
    size_ = {width, height};
    cv::cvtColor(rgba_, bgr, cv::COLOR_RGBA2BGR);
    return FrameRead::Frame;
}

}  // namespace tracking
