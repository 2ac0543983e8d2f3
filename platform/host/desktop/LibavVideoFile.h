// A video file, or numbered pictures ("frames/%04d.png"), decoded with
// FFmpeg's libraries into 8-bit BGR frames: the same conversion OpenCV's
// FFmpeg back-end makes (swscale, bicubic flags, the coded picture size),
// turned upright by the stream's display rotation. Used by VideoSource.
#pragma once

#include <opencv2/core.hpp>

#include <memory>
#include <string>

namespace tracking {

class LibavVideoFile {
public:
    LibavVideoFile();
    ~LibavVideoFile();
    LibavVideoFile(const LibavVideoFile&) = delete;
    LibavVideoFile& operator=(const LibavVideoFile&) = delete;

    // Empty text on success, else why the file cannot be read ("not a
    // video", "no video stream"); `numbered` reads a picture pattern.
    std::string open(const std::string& path, bool numbered);
    // The next frame into `bgr` (its buffer reused); false at the end or
    // when the stream cannot be decoded further.
    bool read(cv::Mat& bgr);
    bool isOpen() const;

    double fps() const { return fps_; }  // 0 when the file does not say
    long frameCount() const { return frameCount_; }
    cv::Size size() const { return size_; }

private:
    struct Streams;
    std::unique_ptr<Streams> s_;
    double fps_ = 0;
    long frameCount_ = 0;
    cv::Size size_;
    int rotation_ = 0;  // clockwise degrees that make the picture upright
};

}  // namespace tracking
