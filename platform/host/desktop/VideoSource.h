// The desktop's frames: a video file (or numbered pictures) decoded with
// FFmpeg's libraries, or a camera through Video4Linux2, pulled a frame at a
// time (a camera's read waits for its next frame). Opening failures come
// back as an error text naming the file or the camera.
#pragma once

#include <opencv2/core.hpp>

#include <memory>
#include <string>

#include "platform/host/desktop/LibavVideoFile.h"
#include "platform/host/desktop/V4l2Camera.h"
#include "platform/tracking/live/FrameSource.h"

namespace tracking {

class VideoSource : public FrameSource {
public:
    // Empty text on success.
    std::string openFile(const std::string& path);
    std::string openCamera(int index);

    // The next frame (BGR); Ended at the end of a file or when a camera fails.
    FrameRead read(cv::Mat& bgr) override;
    bool rewind() override;

    bool isFile() const override { return isFile_; }
    double fps() const override { return fps_; }
    long frameCount() const override { return frameCount_; }
    cv::Size size() const override { return size_; }
    bool setContinuousAutoFocus(bool on) override;

private:
    std::unique_ptr<LibavVideoFile> file_;
    std::unique_ptr<V4l2Camera> camera_;
    std::string path_;  // the file, for rewind()
    bool isFile_ = false;
    double fps_ = 30;
    long frameCount_ = 0;
    cv::Size size_;
};

}  // namespace tracking
