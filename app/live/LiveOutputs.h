// Where a live run's picture and sound go: the recording (MP4), the sound
// file (WAV), the speakers and the window, as the play options ask; the
// host makes the speakers and the window. Each drawn frame is composed into
// the canvas the recording and the window share; each block of the mix goes
// to every sound output, the recording's part of it from its first picture
// on. Owned by the live loop, used on its thread.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/live/FrameCanvas.h"
#include "app/live/LiveWindow.h"
#include "app/live/NoCameraScreen.h"
#include "app/live/PlayOptions.h"
#include "app/live/VideoRecorder.h"

namespace engine {
class AudioMixer;
class World;
namespace host {
class AudioOutput;
}
}  // namespace engine

namespace app {
class WavOutput;
}

namespace app::live {

class LiveOutputs {
public:
    LiveOutputs(const PlayOptions& options, std::ostream& err);
    ~LiveOutputs();
    LiveOutputs(const LiveOutputs&) = delete;
    LiveOutputs& operator=(const LiveOutputs&) = delete;

    // The recording at the source's rate, the sound file and the speakers,
    // as asked; false after a message on `err`. Missing speakers are a
    // warning: the run goes on silent. `onFailure` is called as soon as the
    // sound file fails a write (the recording's failures are asked after
    // each frame).
    bool open(double fps, std::function<void()> onFailure = {});
    // Whether frames are drawn for a recording or a window.
    bool drawing() const { return recorder_.isOpen() || options_.window; }
    // Into the world before its scene loads, so its clips are decoded with
    // it: the mixer, when the run is heard or recorded.
    void attach(engine::World& world);
    // The window, when the run shows one: the options' own, else the host's.
    void openWindow();  // once
    bool hasWindow() const { return window_ != nullptr; }

    // The world's drawn frame into the recording and the window, with the
    // "Saved" toast while `savedNotice` is given. The window shows the longer
    // `windowSaved` in its place when given (where the photo went), the keys
    // over the first `runSeconds` of the world and `windowHint` (a label out
    // of sight) when given. False once the user asked to quit.
    bool show(engine::World& world, double runSeconds, const char* savedNotice, const std::string& windowSaved = {},
              const char* windowHint = nullptr);
    // Whether the window asked for the photo album's folder since the last call.
    bool takeFolderRequest() { return window_ && window_->takeFolderRequest(); }
    // The last drawn frame with `text` over it, to hold at the end of a video.
    void showHeld(engine::World& world, const char* text);
    // The window's own screen for a camera that cannot be had (see
    // NoCameraScreen), held for up to `seconds`: Accept plays the demo.
    LiveWindow::HeldKey holdNoCamera(CameraTrouble trouble, int cameraNumber, bool demoOffered, double seconds);
    // Shows the held picture and waits up to `seconds` for a key.
    LiveWindow::HeldKey hold(double seconds) { return window_->hold(canvas_, seconds); }

    // The last picture shows for one frame period: its sound is mixed too,
    // so both streams end together.
    void finishSound(engine::World& world, double framePeriod);
    // Before the world goes: the mixer is the world's.
    void detach() { mixer_ = nullptr; }
    // Closes the sound outputs and finishes the recording: "" or what went
    // wrong while writing it.
    std::string close();
    void closeWindow() { window_.reset(); }
    // What failed while writing the recording and the sound file so far
    // (empty strings for those that are fine or not asked for).
    std::vector<std::string> failures() const;
    long framesRecorded() const { return recorder_.framesWritten(); }

private:
    void hearMix(const float* samples, std::size_t frames);
    void compose(engine::World& world);

    const PlayOptions& options_;
    std::ostream& err_;
    FrameCanvas canvas_;
    VideoRecorder recorder_;
    engine::AudioMixer* mixer_ = nullptr;  // when the run is heard or recorded
    std::unique_ptr<WavOutput> audioOut_;
    std::unique_ptr<engine::host::AudioOutput> speakers_;
    bool recordingStarted_ = false;
    double recordingOrigin_ = 0;    // the world's unscaled time of the first recorded frame
    std::int64_t audioOrigin_ = 0;  // its sample
    std::unique_ptr<LiveWindow> window_;
};

}  // namespace app::live
