// The desktop's sound files: libsndfile (Ogg Vorbis, WAV, FLAC).
#include "engine/audio/SoundFile.h"
#include "engine/audio/SoundDecoding.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CheckedFile.h"
#include "engine/NumberFormat.h"

namespace engine {
namespace {

struct Closer {
    SNDFILE* file;
    ~Closer() {
        if (file) sf_close(file);
    }
};



// Opens an outside sound file: an ordinary file of bounded size, handed to
// libsndfile by its descriptor (so what was checked is what is read).
SNDFILE* openSoundFile(const std::string& path, SF_INFO& sf, std::string& error) {
    CheckedFile checked = CheckedFile::open(path, kMaxSoundFileBytes);
    if (!checked.ok()) {
        error = checked.error();
        return nullptr;
    }
    SNDFILE* file = sf_open_fd(checked.fd(), SFM_READ, &sf, SF_TRUE);
    if (!file) {
        error = std::string("cannot be read as a sound file (") + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    checked.release();  // libsndfile closes it
    return file;
}


}  // namespace

std::string probeSoundFile(const std::string& path, SoundFileInfo& info) {
    SF_INFO sf{};
    std::string error;
    Closer file{openSoundFile(path, sf, error)};
    if (!file.file) return error;
    info.frames = sf.frames;
    info.rate = sf.samplerate;
    info.channels = sf.channels;
    if (sf.frames <= 0 || sf.samplerate <= 0 || sf.channels <= 0) return "holds no sound";
    if (sf.frames / sf.samplerate >= kMaxClipSeconds)
        return "claims to last longer than the " + std::to_string(kMaxClipSeconds / 3600) +
               " hours a clip may (a damaged or truncated file)";
    return {};
}

std::string decodeSoundFile(const std::string& path, AudioSamples& out) {
    out.data.clear();
    SF_INFO sf{};
    std::string openError;
    Closer file{openSoundFile(path, sf, openError)};
    if (!file.file) return openError;
    if (sf.channels <= 0 || sf.samplerate <= 0) return "holds no sound";
    // The header's length is a guess to reserve for, within the bound; what
    // is decoded decides the size.
    const sf_count_t maxFrames = kMaxClipSeconds * sf.samplerate;
    out.data.reserve(static_cast<std::size_t>(std::clamp<sf_count_t>(sf.frames, 0, maxFrames)) * kMixChannels);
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
        if (got < kChunk || done >= maxFrames) break;
    }
    std::string error;
    if (done >= maxFrames)
        error = "lasts longer than the " + std::to_string(kMaxClipSeconds / 3600) + " hours a clip may: cut after " +
                soundSecondsText(done, sf.samplerate);
    else if (sf_error(file.file) != SF_ERR_NO_ERROR)
        error = "breaks after " + soundSecondsText(done, sf.samplerate) + " (" + sf_strerror(file.file) + ")";
    else if (done < sf.frames)
        error = "ends after " + soundSecondsText(done, sf.samplerate) +
                (sf.frames / sf.samplerate < kMaxClipSeconds ? " of " + soundSecondsText(sf.frames, sf.samplerate)
                                                             : " (its header claims more than two hours)");
    resampleToMixRate(out, sf.samplerate);
    return error;
}

WavFileWriter::~WavFileWriter() { close(); }

std::string WavFileWriter::open(const std::string& path) {
    close();
    error_.clear();
    SF_INFO sf{};
    sf.samplerate = kMixRate;
    sf.channels = kMixChannels;
    sf.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &sf);
    if (!file) return "cannot write the sound file " + path + " (" + sf_strerror(nullptr) + ")";
    // Floats beyond full scale are clipped, not wrapped round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // The header's lengths follow each write: a run killed part of the way
    // leaves a WAV file that plays up to its last block.
    sf_command(file, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    file_ = file;
    path_ = path;
    return {};
}

void WavFileWriter::write(const float* interleaved, std::size_t frames) {
    if (!file_ || frames == 0) return;
    auto* file = static_cast<SNDFILE*>(file_);
    const sf_count_t wrote = sf_writef_float(file, interleaved, static_cast<sf_count_t>(frames));
    if (wrote == static_cast<sf_count_t>(frames) && sf_error(file) == SF_ERR_NO_ERROR) return;
    // A full disk or a device that takes nothing: the file stops here, once.
    fail(std::string(sf_strerror(file)));
}

void WavFileWriter::fail(const std::string& why) {
    error_ = "cannot write the sound file " + path_ + " (" + why + ")";
    sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    if (onFailure_) onFailure_(error_);
}

void WavFileWriter::close() {
    if (!file_) return;
    auto* file = static_cast<SNDFILE*>(file_);
    file_ = nullptr;
    if (sf_close(file) != 0 && error_.empty()) {
        error_ = "cannot finish the sound file " + path_;
        if (onFailure_) onFailure_(error_);
    }
}

}  // namespace engine
