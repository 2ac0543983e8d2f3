#include "app/host/desktop/Speakers.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace app::host {
namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr std::uint32_t kFrameBytes = kChannels * sizeof(float);
// A little silence before the first block absorbs the unevenness of frames;
// a queue longer than a quarter of a second (the machine fell behind and
// caught up) is dropped, so the sound does not lag the picture.
constexpr std::uint32_t kLeadBytes = kRate / 20 * kFrameBytes;
constexpr std::uint32_t kMaxQueuedBytes = kRate / 4 * kFrameBytes;

// While SDL probes its drivers, the sound libraries below it (ALSA) print
// their own complaints to standard error; the reason that matters comes back
// from SDL and goes into the one warning, so those lines are held back.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

Speakers::~Speakers() { close(); }

std::string Speakers::open() {
    close();
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return std::string("no sound device (") + SDL_GetError() + ")";
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);  // SDL converts if the device wants another format
    if (device_ == 0) {
        std::string why = std::string("no sound device (") + SDL_GetError() + ")";
        close();
        return why;
    }
    const std::vector<float> lead(kLeadBytes / sizeof(float), 0.0f);
    SDL_QueueAudio(device_, lead.data(), kLeadBytes);
    SDL_PauseAudioDevice(device_, 0);
    return {};
}

void Speakers::play(const float* interleaved, std::size_t frames) {
    if (!device_ || frames == 0) return;
    if (SDL_GetQueuedAudioSize(device_) > kMaxQueuedBytes) SDL_ClearQueuedAudio(device_);
    SDL_QueueAudio(device_, interleaved, static_cast<std::uint32_t>(frames * kFrameBytes));
}

void Speakers::close() {
    if (device_) {
        // What is still queued plays out (at most a quarter of a second).
        while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING)
            SDL_Delay(10);
        SDL_CloseAudioDevice(device_);
    }
    device_ = 0;
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
}

}  // namespace app::host
