#include "platform/host/web/PageCamera.h"

#include <emscripten.h>

#include <opencv2/imgproc.hpp>

namespace tracking {

void PageCamera::pictureWanted() {
    if (wanted_) return;
    wanted_ = true;
    EM_ASM({ Module.quelvaroCamera.start(); });
}

FrameRead PageCamera::read(cv::Mat& bgr) {
    if (!wanted_) return standIn(bgr);
    // The video's size, 0 when it has no new picture, -1 once it stopped.
    const int width = EM_ASM_INT({ return Module.quelvaroCamera.width(); });
    const int height = EM_ASM_INT({ return Module.quelvaroCamera.height(); });
    if (width < 0) return FrameRead::Ended;
    // Until the camera's first picture (the question still open, a denied
    // camera) the app runs on the stand-in.
    if (width == 0 || height == 0) return real_ ? FrameRead::Waiting : standIn(bgr);
    rgba_.create(height, width, CV_8UC4);
    const int got = EM_ASM_INT({ return Module.quelvaroCamera.grab($0, $1, $2); }, rgba_.data, width, height);
    if (got < 0) return FrameRead::Ended;
    if (got == 0) return real_ ? FrameRead::Waiting : standIn(bgr);
    real_ = true;
    size_ = {width, height};
    cv::cvtColor(rgba_, bgr, cv::COLOR_RGBA2BGR);
    return FrameRead::Frame;
}

FrameRead PageCamera::standIn(cv::Mat& bgr) {
    bgr.create(size_, CV_8UC3);
    bgr.setTo(cv::Scalar::all(0));
    return FrameRead::Frame;
}

}  // namespace tracking
