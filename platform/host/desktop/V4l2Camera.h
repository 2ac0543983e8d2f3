// A Linux camera (/dev/videoN) through Video4Linux2: 640x480 at the
// camera's rate, frames taken from memory-mapped buffers and converted to
// 8-bit BGR (BGR24, RGB24, YUYV or Motion-JPEG, the first the camera offers
// in OpenCV's order of preference). Used by VideoSource.
#pragma once

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace tracking {

class V4l2Camera {
public:
    V4l2Camera() = default;
    ~V4l2Camera();
    V4l2Camera(const V4l2Camera&) = delete;
    V4l2Camera& operator=(const V4l2Camera&) = delete;

    // Empty text on success, else why the device cannot be used.
    std::string open(const std::string& device);
    // Waits for the next frame (up to a few seconds); false when the camera fails.
    bool read(cv::Mat& bgr);
    bool setContinuousAutoFocus(bool on);

    double fps() const { return fps_; }  // 0 when the camera does not say
    cv::Size size() const { return size_; }

private:
    void close();

    struct Buffer {
        void* start = nullptr;
        std::size_t length = 0;
    };
    int fd_ = -1;
    std::vector<Buffer> buffers_;
    unsigned format_ = 0;
    double fps_ = 0;
    cv::Size size_;
    bool streaming_ = false;
};

}  // namespace tracking
