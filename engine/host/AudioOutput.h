// Where the mix is heard: the machine's speakers (SDL2's audio device on the
// desktop, Web Audio in a browser). The live run pushes each block of the
// mix as the world's audio step makes it, once a frame, on the main thread;
// an output whose device pulls (an SDL callback, an AudioWorklet or a
// ScriptProcessor node) keeps the pushed samples in a short queue its
// callback reads, and plays silence when the queue runs dry. The queue is
// kept short (a few frames) so the sound stays with the picture.
//
// Made by the host (app::host::Host::openAudioOutput) for runs that are
// heard (a window, a camera or a page, unless muted) and closed before the
// run's world goes. A browser starts sound only after the user's first tap:
// until then it drops what is pushed.
#pragma once

#include <cstddef>
#include <string>

namespace engine::host {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // Opens the default device for the mix's format (engine::kMixRate Hz,
    // engine::kMixChannels channels, float). "" on success, else why there is
    // no sound: the caller warns once and the run goes on silent.
    virtual std::string open() = 0;
    // The next `frames` frames of the mix, interleaved floats in [-1, 1].
    virtual void play(const float* interleaved, std::size_t frames) = 0;
};

}  // namespace engine::host
