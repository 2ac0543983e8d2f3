#include "platform/host/desktop/VideoSource.h"

#include <opencv2/videoio/registry.hpp>

#include <filesystem>

namespace tracking {

std::string VideoSource::openFile(const std::string& path) {
    std::error_code ec;
    // Numbered frames ("frames/%04d.png") are read one picture after the other.
    const bool numbered = path.find('%') != std::string::npos;
    if (!numbered && !std::filesystem::is_regular_file(path, ec)) return "video " + path + ": no such file";
    // A named back-end: probing every one (camera ones included) is slow.
    int api = cv::videoio_registry::hasBackend(cv::CAP_FFMPEG) ? cv::CAP_FFMPEG : cv::CAP_ANY;
    if (numbered) api = cv::CAP_IMAGES;
    bool opened = false;
    try {
        opened = capture_.open(path, api);
    } catch (const cv::Exception&) {
        opened = false;
    }
    if (!opened)
        return numbered ? "video " + path + ": no numbered frame found (the pattern numbers from 0 or 1, as frames/%04d.png)"
                        : "video " + path + ": cannot be opened (not a video OpenCV can read)";
    isFile_ = true;
    path_ = path;
    double fps = capture_.get(cv::CAP_PROP_FPS);
    fps_ = fps > 1 && fps < 1000 ? fps : 30;
    frameCount_ = static_cast<long>(capture_.get(cv::CAP_PROP_FRAME_COUNT));
    size_ = {static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_WIDTH)),
             static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_HEIGHT))};
    if (size_.area() <= 0) return "video " + path + ": has no frames";
    return {};
}

std::string VideoSource::openCamera(int index) {
    const std::string name = "camera " + std::to_string(index);
    if (index < 0) return name + ": not a camera number";
    // On Linux a camera is a video device; without one there is nothing to probe.
    std::error_code ec;
    const std::string device = "/dev/video" + std::to_string(index);
    if (std::filesystem::is_directory("/dev", ec) && !std::filesystem::exists(device, ec))
        return name + ": cannot be opened (there is no " + device + ")";
    bool opened = false;
    try {
        opened = capture_.open(index);
    } catch (const cv::Exception&) {
        opened = false;
    }
    if (!opened) return name + ": cannot be opened (is another program using it?)";
    isFile_ = false;
    double fps = capture_.get(cv::CAP_PROP_FPS);
    fps_ = fps > 1 && fps < 1000 ? fps : 30;
    size_ = {static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_WIDTH)),
             static_cast<int>(capture_.get(cv::CAP_PROP_FRAME_HEIGHT))};
    return {};
}

FrameRead VideoSource::read(cv::Mat& bgr) {
    if (!capture_.isOpened()) return FrameRead::Ended;
    if (!capture_.read(bgr) || bgr.empty()) return FrameRead::Ended;
    size_ = bgr.size();
    return FrameRead::Frame;
}

bool VideoSource::rewind() {
    if (!isFile_) return false;
    // Opened afresh: seeking is not exact for every codec and container.
    cv::VideoCapture again;
    try {
        const bool numbered = path_.find('%') != std::string::npos;
        const int api = numbered ? cv::CAP_IMAGES
                                 : cv::videoio_registry::hasBackend(cv::CAP_FFMPEG) ? cv::CAP_FFMPEG : cv::CAP_ANY;
        if (!again.open(path_, api)) return false;
    } catch (const cv::Exception&) {
        return false;
    }
    capture_ = std::move(again);
    return true;
}

bool VideoSource::setContinuousAutoFocus(bool on) {
    if (isFile_) return true;
    return capture_.set(cv::CAP_PROP_AUTOFOCUS, on ? 1 : 0);
}

}  // namespace tracking
