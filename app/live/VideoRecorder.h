// Writes the app's frames into an MP4 file ('mp4v') of one fixed size.
// Called by the live loop with each composed canvas.
#pragma once

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

#include <string>

namespace app::live {

class VideoRecorder {
public:
    // Empty text on success, else an error naming the file.
    std::string open(const std::string& path, cv::Size size, double fps);
    void write(const cv::Mat& canvas);
    // Finishes the file; also done on destruction.
    void close();

    bool isOpen() const { return writer_.isOpened(); }
    long framesWritten() const { return frames_; }
    const std::string& path() const { return path_; }

private:
    cv::VideoWriter writer_;
    std::string path_;
    long frames_ = 0;
};

}  // namespace app::live
