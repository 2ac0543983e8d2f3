// The desktop's sound files: libsndfile (Ogg Vorbis, WAV, FLAC).
#include "engine/audio/SoundFile.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/NumberFormat.h"

namespace engine {
namespace {

struct Closer {
    SNDFILE* file;
    ~Closer() {
        if (file) sf_close(file);
    }
};

// Linear interpolation from `rate` to the mix rate; good enough for the odd
// clip that was not made at 48 kHz.
void resample(AudioSamples& samples, int rate) {
    const std::size_t in = samples.frames();
    if (in == 0 || rate == kMixRate) return;
    const double step = static_cast<double>(rate) / kMixRate;
    const auto out = static_cast<std::size_t>(std::llround(static_cast<double>(in) / step));
    std::vector<float> data(out * kMixChannels);
    for (std::size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * step;
        const auto a = std::min(static_cast<std::size_t>(at), in - 1);
        const std::size_t b = std::min(a + 1, in - 1);
        const auto f = static_cast<float>(at - static_cast<double>(a));
        for (int c = 0; c < kMixChannels; ++c)
            data[i * kMixChannels + c] =
                samples.data[a * kMixChannels + c] * (1 - f) + samples.data[b * kMixChannels + c] * f;
    }
    samples.data = std::move(data);
}

std::string secondsText(sf_count_t frames, int rate) {
    return formatNumber(std::round(static_cast<double>(frames) * 1000.0 / rate) / 1000.0) + " s";
}

}  // namespace

std::string probeSoundFile(const std::string& path, SoundFileInfo& info) {
    SF_INFO sf{};
    Closer file{sf_open(path.c_str(), SFM_READ, &sf)};
    if (!file.file) return std::string("cannot be read as a sound file (") + sf_strerror(nullptr) + ")";
    info.frames = sf.frames;
    info.rate = sf.samplerate;
    info.channels = sf.channels;
    if (sf.frames <= 0 || sf.samplerate <= 0 || sf.channels <= 0) return "holds no sound";
    return {};
}

std::string decodeSoundFile(const std::string& path, AudioSamples& out) {
    out.data.clear();
    SF_INFO sf{};
    Closer file{sf_open(path.c_str(), SFM_READ, &sf)};
    if (!file.file) return std::string("cannot be read as a sound file (") + sf_strerror(nullptr) + ")";
    if (sf.channels <= 0 || sf.samplerate <= 0) return "holds no sound";
    out.data.reserve(static_cast<std::size_t>(std::max<sf_count_t>(sf.frames, 0)) * kMixChannels);
    constexpr sf_count_t kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * sf.channels));
    sf_count_t done = 0;
    for (;;) {
        const sf_count_t got = sf_readf_float(file.file, chunk.data(), kChunk);
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = &chunk[static_cast<std::size_t>(i * sf.channels)];
            out.data.push_back(frame[0]);
            out.data.push_back(sf.channels > 1 ? frame[1] : frame[0]);
        }
        done += got;
        if (got < kChunk) break;
    }
    std::string error;
    if (sf_error(file.file) != SF_ERR_NO_ERROR)
        error = "breaks after " + secondsText(done, sf.samplerate) + " (" + sf_strerror(file.file) + ")";
    else if (done < sf.frames)
        error = "ends after " + secondsText(done, sf.samplerate) + " of " + secondsText(sf.frames, sf.samplerate);
    resample(out, sf.samplerate);
    return error;
}

WavFileWriter::~WavFileWriter() { close(); }

std::string WavFileWriter::open(const std::string& path) {
    close();
    SF_INFO sf{};
    sf.samplerate = kMixRate;
    sf.channels = kMixChannels;
    sf.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &sf);
    if (!file) return "cannot write the sound file " + path + " (" + sf_strerror(nullptr) + ")";
    // Floats beyond full scale are clipped, not wrapped round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    file_ = file;
    return {};
}

void WavFileWriter::write(const float* interleaved, std::size_t frames) {
    if (file_) sf_writef_float(static_cast<SNDFILE*>(file_), interleaved, static_cast<sf_count_t>(frames));
}

void WavFileWriter::close() {
    if (file_) sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
}

}  // namespace engine
