#include "app/live/VideoRecorder.h"

#include <filesystem>
#include <system_error>

namespace app::live {

std::string VideoRecorder::open(const std::string& path, cv::Size size, double fps) {
    namespace fs = std::filesystem;
    path_ = path;
    frames_ = 0;
    const fs::path file(path);
    std::error_code ec;
    if (file.has_parent_path() && !fs::is_directory(file.parent_path(), ec))
        return "recording " + path + ": the folder " + file.parent_path().string() + " does not exist";
    try {
        writer_.open(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), fps, size);
        // Without FFmpeg any back-end that writes MP4 will do.
        if (!writer_.isOpened()) writer_.open(path, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), fps, size);
    } catch (const cv::Exception& e) {
        return "recording " + path + ": cannot be written (" + e.msg + ")";
    }
    if (!writer_.isOpened()) return "recording " + path + ": cannot be written";
    return {};
}

void VideoRecorder::write(const cv::Mat& canvas) {
    if (!writer_.isOpened()) return;
    writer_.write(canvas);
    ++frames_;
}

void VideoRecorder::close() {
    if (writer_.isOpened()) writer_.release();
}

}  // namespace app::live
