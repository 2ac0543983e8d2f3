// A page makes no recordings (the desktop's are FFmpeg's H.264 and AAC):
// asking for one is an error that says so.
#include "app/live/VideoRecorder.h"

namespace app::live {

struct VideoRecorder::Streams {};

VideoRecorder::VideoRecorder() = default;
VideoRecorder::~VideoRecorder() = default;

std::string VideoRecorder::checkPath(const std::string& path) {
    return "cannot record " + path + ": a page makes no recordings";
}
std::string VideoRecorder::open(const std::string& path, cv::Size, double, bool) { return checkPath(path); }
void VideoRecorder::write(const cv::Mat&, double) {}
void VideoRecorder::writeAudio(const float*, std::size_t) {}
std::string VideoRecorder::close() { return {}; }
bool VideoRecorder::isOpen() const { return false; }
bool VideoRecorder::hasAudio() const { return false; }
std::string VideoRecorder::failure() const { return {}; }

}  // namespace app::live
