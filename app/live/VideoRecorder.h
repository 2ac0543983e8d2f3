// Writes the app's frames and sound into an MP4 file a browser plays: H.264
// video (libx264, yuv420p) of one fixed size and AAC audio (48 kHz stereo),
// written with libavformat as a fragmented MP4 (an index per fragment of
// about a second), so a killed run still leaves a file that plays. Each video
// frame carries its own time, so sound and picture stay together however
// the frames came. Converting and encoding run on a worker thread of their
// own. Called by the live loop with each composed canvas and each block of
// the mix.
#pragma once

#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace app::live {

class VideoRecorder {
public:
    VideoRecorder();
    ~VideoRecorder();
    VideoRecorder(const VideoRecorder&) = delete;
    VideoRecorder& operator=(const VideoRecorder&) = delete;

    // Whether a recording can be made at `path`, without touching it (its
    // folder is there): "" or an error naming it, as open() says it.
    static std::string checkPath(const std::string& path);
    // Empty text on success, else an error naming the file (or the missing
    // encoder). `withAudio` adds the AAC stream.
    std::string open(const std::string& path, cv::Size size, double fps, bool withAudio = true);
    // The next picture (BGR, the recording's size) at `seconds` from the
    // recording's start; a time that does not move on takes the next frame.
    void write(const cv::Mat& canvas, double seconds);
    // The next samples of the sound (interleaved stereo floats, 48 kHz).
    void writeAudio(const float* interleaved, std::size_t frames);
    // Finishes both streams and the file; also done on destruction. Empty
    // text, or what went wrong while writing.
    std::string close();

    // Empty while every write went through; else what failed ("recording
    // PATH: cannot be written (No space left on device)"). After a failure
    // nothing more is written.
    std::string failure() const;
    bool isOpen() const;
    bool hasAudio() const;
    long framesWritten() const { return frames_; }
    std::int64_t audioFramesWritten() const { return audioFrames_; }
    const std::string& path() const { return path_; }

private:
    struct Streams;
    std::unique_ptr<Streams> streams_;
    std::string path_;
    long frames_ = 0;
    std::int64_t audioFrames_ = 0;
};

}  // namespace app::live
