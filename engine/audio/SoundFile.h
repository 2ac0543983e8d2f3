// Sound files through libsndfile (Ogg Vorbis, WAV, FLAC): what a file holds,
// decoding it to the mixer's format, and writing the mix as a WAV file.
// The scene loader probes clips' files; the mixer decodes them; a run's
// --audio-out writes one.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

#include "engine/audio/AudioSamples.h"

namespace engine {

struct SoundFileInfo {
    long long frames = 0;
    int rate = 0;
    int channels = 0;
    double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};

// Empty text when `path` opens as a sound file, else why not.
std::string probeSoundFile(const std::string& path, SoundFileInfo& info);

// Decodes the whole file into 48 kHz stereo (mono is doubled, extra channels
// are left out, other rates are resampled). Empty text on success; on a file
// that breaks part of the way, `out` keeps what was decoded and the text says
// where it broke.
std::string decodeSoundFile(const std::string& path, AudioSamples& out);

// Streams the mix into a 16-bit stereo 48 kHz WAV file, its header kept
// valid as it grows. A write that fails (a full disk) closes the file at
// once: error() says why, and the failure callback hears it once.
class WavFileWriter {
public:
    WavFileWriter() = default;
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Empty text on success, else an error naming the file.
    std::string open(const std::string& path);
    void write(const float* interleaved, std::size_t frames);
    void close();
    bool isOpen() const { return file_ != nullptr; }
    // Empty while every write went through.
    const std::string& error() const { return error_; }
    void onFailure(std::function<void(const std::string&)> report) { onFailure_ = std::move(report); }

private:
    void fail(const std::string& why);

    void* file_ = nullptr;  // SNDFILE*
    std::string path_;
    std::string error_;
    std::function<void(const std::string&)> onFailure_;
};

}  // namespace engine
