// Frames from a video file or a camera (OpenCV). Opening failures come back
// as an error text naming the file or the camera.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <string>

namespace tracking {

class VideoSource {
public:
    // Empty text on success.
    std::string openFile(const std::string& path);
    std::string openCamera(int index);

    // The next frame (BGR); false at the end of a file or when a camera fails.
    bool read(cv::Mat& bgr);
    // A file starts again from its first frame; false for a camera or when
    // the file cannot be read again.
    bool rewind();

    bool isFile() const { return isFile_; }
    double fps() const { return fps_; }
    long frameCount() const { return frameCount_; }  // 0 when unknown (cameras)
    cv::Size size() const { return size_; }
    // Asks a camera for continuous auto-focus; a file accepts and ignores it.
    bool setContinuousAutoFocus(bool on);

private:
    cv::VideoCapture capture_;
    std::string path_;  // the file, for rewind()
    bool isFile_ = false;
    double fps_ = 30;
    long frameCount_ = 0;
    cv::Size size_;
};

}  // namespace tracking
