/*
 * Presents a video file, numbered pictures or a camera as one source of BGR frames. Opening one
 * kind drops the other, so at most one of the two readers exists and read() goes to whichever is
 * there. Rate and size are copied from the reader on opening, and the size then follows the frames
 * actually delivered.
 */
#include "platform/host/desktop/VideoSource.h"

#include <filesystem>

namespace tracking {
namespace {

// Any percent sign makes the path a pattern, which names no single file; the check for a regular
// file is therefore skipped.
bool numberedPictures(const std::string& path) { return path.find('%') != std::string::npos; }

// Replaces missing or implausible rates with 30: a file that yields only its 1/90000 time base
// reports 90000, and an unknown rate is 0.
double usableRate(double fps) { return fps > 1 && fps < 1000 ? fps : 30; }

}  // namespace

std::string VideoSource::openFile(const std::string& path) {
    std::error_code ec;
    // Numbered frames ("frames/%04d.png") are read one picture after the other.
    const bool numbered = numberedPictures(path);
    if (!numbered && !std::filesystem::is_regular_file(path, ec)) return "video " + path + ": no such file";
    camera_.reset();
    auto file = std::make_unique<LibavVideoFile>();
    if (std::string why = file->open(path, numbered); !why.empty())
        return numbered ? "video " + path + ": no numbered frame found (the pattern numbers from 0 or 1, as frames/%04d.png)"
                        : "video " + path + ": cannot be opened (" + why + ")";
    isFile_ = true;
    path_ = path;
    fps_ = usableRate(file->fps());
    frameCount_ = file->frameCount();
    size_ = file->size();
    // The reader becomes the current one only after it has opened, so a file that fails to open
    // never replaces an earlier one.
    file_ = std::move(file);
    if (size_.area() <= 0) return "video " + path + ": has no frames";
    return {};
}

std::string VideoSource::openCamera(int index) {
    const std::string name = "camera " + std::to_string(index);
    if (index < 0) return name + ": not a camera number";
    // On Linux a camera is a video device; without one there is nothing to probe.
    std::error_code ec;
    const std::string device = "/dev/video" + std::to_string(index);
    // The error-code overloads keep a failed lookup from throwing. Where /dev is no directory, the
    // camera's own open() reports the failure.
    if (std::filesystem::is_directory("/dev", ec) && !std::filesystem::exists(device, ec))
        return name + ": cannot be opened (there is no " + device + ")";
    file_.reset();
    auto camera = std::make_unique<V4l2Camera>();
    if (std::string why = camera->open(device); !why.empty())
        return why == "busy" ? name + ": cannot be opened (is another program using it?)"
                             : name + ": cannot be opened (" + device + ": " + why + ")";
    isFile_ = false;
    fps_ = usableRate(camera->fps());
    size_ = camera->size();
    camera_ = std::move(camera);
    return {};
}

FrameRead VideoSource::read(cv::Mat& bgr) {
    const bool got = file_ ? file_->read(bgr) : camera_ && camera_->read(bgr);
    if (!got || bgr.empty()) return FrameRead::Ended;
    size_ = bgr.size();
    return FrameRead::Frame;
}

// The new reader is opened before the old one is released, so on failure the current position is
// kept. A camera can't be rewound.
bool VideoSource::rewind() {
    if (!isFile_) return false;
    // Opened afresh: seeking is not exact for every codec and container.
    auto again = std::make_unique<LibavVideoFile>();
    if (!again->open(path_, numberedPictures(path_)).empty()) return false;
    file_ = std::move(again);
    return true;
}

bool VideoSource::setContinuousAutoFocus(bool on) {
    // A file has no focus to set, so the request counts as fulfilled.
    if (isFile_) return true;
    return camera_ && camera_->setContinuousAutoFocus(on);
}

}  // namespace tracking
