// The computer's speakers, through SDL2's audio subsystem opened on its own
// (SDL_InitSubSystem), so sound works with the app's window and without it
// (camera runs). Takes the mix block by block and queues it on the default
// device; the queue is kept short so the sound stays with the picture.
// The desktop's audio output, opened by the live loop for window and camera runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/host/AudioOutput.h"

namespace app::host {

class Speakers : public engine::host::AudioOutput {
public:
    Speakers() = default;
    ~Speakers() override;
    Speakers(const Speakers&) = delete;
    Speakers& operator=(const Speakers&) = delete;

    // Opens the default device for 48 kHz stereo. Empty text, or why there
    // is no sound (the caller warns once and the run goes on silent).
    std::string open() override;
    // Queues the next samples (interleaved stereo floats, 48 kHz).
    void play(const float* interleaved, std::size_t frames) override;
    void close();
    bool isOpen() const { return device_ != 0; }

private:
    std::uint32_t device_ = 0;
    bool subsystem_ = false;
};

}  // namespace app::host
