// The browser's sound files: Ogg Vorbis through stb_vorbis (libstb-dev;
// the web build compiles its implementation once); the mix is written as 16-bit WAV with
// plain file calls. The same functions as the desktop's libsndfile version.
#include "engine/audio/SoundFile.h"
#include "engine/audio/SoundDecoding.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <vector>

#include "engine/CheckedFile.h"
#include "engine/NumberFormat.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace engine {
namespace {

struct Closer {
    stb_vorbis* file;
    ~Closer() {
        if (file) stb_vorbis_close(file);
    }
};




stb_vorbis* openVorbis(const std::string& path, std::string& why) {
    // An ordinary file of bounded size (the decoder opens it by name).
    if (why = checkReadableFile(path, kMaxSoundFileBytes); !why.empty()) return nullptr;
    int error = 0;
    stb_vorbis* file = stb_vorbis_open_filename(path.c_str(), &error, nullptr);
    if (!file) why = "cannot be read as a sound file (Ogg Vorbis decoder error " + std::to_string(error) + ")";
    return file;
}

}  // namespace

std::string probeSoundFile(const std::string& path, SoundFileInfo& info) {
    std::string why;
    Closer file{openVorbis(path, why)};
    if (!file.file) return why;
    const stb_vorbis_info vi = stb_vorbis_get_info(file.file);
    info.frames = stb_vorbis_stream_length_in_samples(file.file);
    info.rate = static_cast<int>(vi.sample_rate);
    info.channels = vi.channels;
    if (info.frames <= 0 || info.rate <= 0 || info.channels <= 0) return "holds no sound";
    if (info.frames / info.rate >= kMaxClipSeconds)
        return "claims to last longer than the " + std::to_string(kMaxClipSeconds / 3600) +
               " hours a clip may (a damaged or truncated file)";
    return {};
}

std::string decodeSoundFile(const std::string& path, AudioSamples& out) {
    out.data.clear();
    std::string why;
    Closer file{openVorbis(path, why)};
    if (!file.file) return why;
    const stb_vorbis_info vi = stb_vorbis_get_info(file.file);
    const int channels = vi.channels, rate = static_cast<int>(vi.sample_rate);
    if (channels <= 0 || rate <= 0) return "holds no sound";
    const long long total = stb_vorbis_stream_length_in_samples(file.file);
    // The header's length is a guess to reserve for, within the bound; what
    // is decoded decides the size.
    const long long maxFrames = kMaxClipSeconds * rate;
    out.data.reserve(static_cast<std::size_t>(std::clamp(total, 0LL, maxFrames)) * kMixChannels);
    constexpr int kChunk = 4096;
    std::vector<float> chunk(static_cast<std::size_t>(kChunk * channels));
    long long done = 0;
    for (;;) {
        const int got = stb_vorbis_get_samples_float_interleaved(file.file, channels, chunk.data(), kChunk * channels);
        for (int i = 0; i < got; ++i) {
            const float* frame = &chunk[static_cast<std::size_t>(i * channels)];
            out.data.push_back(frame[0]);
            out.data.push_back(channels > 1 ? frame[1] : frame[0]);
        }
        done += got;
        if (got <= 0 || done >= maxFrames) break;
    }
    std::string error;
    if (done >= maxFrames)
        error = "lasts longer than the " + std::to_string(kMaxClipSeconds / 3600) + " hours a clip may: cut after " +
                soundSecondsText(done, rate);
    else if (done < total)
        error = "ends after " + soundSecondsText(done, rate) +
                (total / rate < kMaxClipSeconds ? " of " + soundSecondsText(total, rate)
                                                : " (its header claims more than two hours)");
    resampleToMixRate(out, rate);
    return error;
}

WavFileWriter::~WavFileWriter() { close(); }

namespace {
struct WavFile {
    std::FILE* file = nullptr;
    std::uint32_t frames = 0;
};
void put32(std::FILE* f, std::uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
void put16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
void put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
// The header for the frames written so far, then back to the end; false
// when the file failed.
bool header(WavFile& w) {
    const std::uint32_t data = w.frames * kMixChannels * 2;
    if (std::fseek(w.file, 0, SEEK_SET) != 0) return false;
    std::fwrite("RIFF", 1, 4, w.file);
    put32(w.file, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, w.file);
    put32(w.file, 16);
    put16(w.file, 1);
    put16(w.file, kMixChannels);
    put32(w.file, kMixRate);
    put32(w.file, kMixRate * kMixChannels * 2);
    put16(w.file, kMixChannels * 2);
    put16(w.file, 16);
    std::fwrite("data", 1, 4, w.file);
    put32(w.file, data);
    return std::fseek(w.file, 0, SEEK_END) == 0 && std::fflush(w.file) == 0 && !std::ferror(w.file);
}
}  // namespace

std::string WavFileWriter::open(const std::string& path) {
    close();
    error_.clear();
    auto* w = new WavFile;
    w->file = std::fopen(path.c_str(), "wb");
    if (!w->file || !header(*w)) {
        const std::string why = std::strerror(errno);
        if (w->file) std::fclose(w->file);
        delete w;
        return "cannot write the sound file " + path + " (" + why + ")";
    }
    file_ = w;
    path_ = path;
    return {};
}

// Each block goes out with the header updated after it: a page closed part
// of the way leaves a WAV file that plays up to its last block.
void WavFileWriter::write(const float* interleaved, std::size_t frames) {
    auto* w = static_cast<WavFile*>(file_);
    if (!w || frames == 0) return;
    std::vector<unsigned char> block;
    block.reserve(frames * kMixChannels * 2);
    for (std::size_t i = 0; i < frames * kMixChannels; ++i) {
        // Floats beyond full scale are clipped, not wrapped round.
        const float s = std::clamp(interleaved[i], -1.0f, 1.0f);
        put16(block, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lrint(s * 32767.0f))));
    }
    const bool wrote = std::fwrite(block.data(), 1, block.size(), w->file) == block.size();
    w->frames += static_cast<std::uint32_t>(frames);
    if (wrote && header(*w)) return;
    // A full store: the file stops here, once.
    fail(std::strerror(errno));
}

void WavFileWriter::fail(const std::string& why) {
    auto* w = static_cast<WavFile*>(file_);
    error_ = "cannot write the sound file " + path_ + " (" + why + ")";
    std::fclose(w->file);
    delete w;
    file_ = nullptr;
    if (onFailure_) onFailure_(error_);
}

void WavFileWriter::close() {
    auto* w = static_cast<WavFile*>(file_);
    if (!w) return;
    file_ = nullptr;
    const bool finished = header(*w);
    if (std::fclose(w->file) != 0 || !finished) {
        if (error_.empty()) {
            error_ = "cannot finish the sound file " + path_;
            if (onFailure_) onFailure_(error_);
        }
    }
    delete w;
}

}  // namespace engine
