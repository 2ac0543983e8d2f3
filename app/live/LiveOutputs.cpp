#include "app/live/LiveOutputs.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/WavOutput.h"
#include "app/host/Host.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"
#include "engine/host/AudioOutput.h"
#include "engine/render/FrameService.h"

namespace app::live {
namespace {

// The window's keys, shown over the first seconds of a run.
constexpr const char* kKeyHint = "Mouse: the finger · Tab: turn the phone · Esc: quit";  // one line
constexpr double kKeyHintSeconds = 6;
constexpr const char* kWindowTitle = "Quelvaro AR (Tab: turn the phone, Esc: quit)";

}  // namespace

LiveOutputs::LiveOutputs(const PlayOptions& options, std::ostream& err)
    : options_(options), err_(err), canvas_(options.canvasSize) {}

LiveOutputs::~LiveOutputs() = default;

bool LiveOutputs::open(double fps, std::function<void()> onFailure) {
    if (!options_.record.empty()) {
        if (std::string error = recorder_.open(options_.record, options_.canvasSize, fps); !error.empty()) {
            err_ << "play: " << error << "\n";
            return false;
        }
    }
    if (!options_.audioOut.empty()) {
        audioOut_ = std::make_unique<WavOutput>();
        std::function<void(const std::string&)> heard;
        if (onFailure) heard = [onFailure = std::move(onFailure)](const std::string&) { onFailure(); };
        if (std::string error = audioOut_->open(options_.audioOut, std::move(heard)); !error.empty()) {
            err_ << "play: " << error << "\n";
            return false;
        }
    }
    // A window or a camera runs on real time: its sound goes to the speakers.
    if ((options_.window || options_.camera) && !options_.mute) {
        const auto& make = host::current().makeAudioOutput;
        speakers_ = make ? make() : nullptr;
        std::string why = speakers_ ? speakers_->open() : "no sound device on this machine";
        if (!why.empty()) {
            err_ << "play: warning: " << why << ": the run goes on silent\n";
            speakers_.reset();
        }
    }
    return true;
}

void LiveOutputs::attach(engine::World& world) {
    if (!recorder_.isOpen() && !audioOut_ && !speakers_) return;
    mixer_ = &engine::AudioMixer::install(world);
    if (audioOut_) audioOut_->attach(world);
    if (recorder_.isOpen() || speakers_)
        mixer_->addOutput([this](const float* samples, std::size_t frames) { hearMix(samples, frames); });
}

void LiveOutputs::openWindow() {
    if (!options_.window || window_) return;
    window_ = options_.makeWindow ? options_.makeWindow() : host::current().makeWindow(kWindowTitle);
}

void LiveOutputs::compose(engine::World& world) {
    const auto* frames = world.service<engine::FrameService>();
    if (frames && frames->hasFrame())
        canvas_.compose(frames->frame(), {frames->frameScreenWidth(), frames->frameScreenHeight()});
}

bool LiveOutputs::show(engine::World& world, double runSeconds, const char* savedNotice, const std::string& windowSaved,
                       const char* windowHint) {
    if (!recorder_.isOpen() && !window_) return true;
    const auto* frames = world.service<engine::FrameService>();
    if (!frames || !frames->hasFrame()) return true;
    const bool composed = recorder_.isOpen() || window_->showsCanvas();
    if (composed) {
        canvas_.compose(frames->frame(), {frames->frameScreenWidth(), frames->frameScreenHeight()});
        // After a photo is saved, as a phone says it: a short toast, in the recording too.
        if (savedNotice) canvas_.drawNotice(savedNotice, NoticePlace::Bottom);
    }
    if (recorder_.isOpen()) {
        const double now = world.time().unscaledTime;
        if (!recordingStarted_) {
            // The recording's time 0 is its first picture; sound from before it is left out.
            recordingStarted_ = true;
            recordingOrigin_ = now;
            audioOrigin_ = std::llround(now * engine::kMixRate);
        }
        recorder_.write(canvas_.image(), now - recordingOrigin_);
    }
    if (!window_) return true;
    if (!window_->showsCanvas()) window_->showNotice(savedNotice ? savedNotice : windowHint);
    if (composed && !windowSaved.empty()) {
        // The recording's "Saved" makes way for the window's own toast.
        if (savedNotice) canvas_.compose(frames->frame(), {frames->frameScreenWidth(), frames->frameScreenHeight()});
        canvas_.drawNotice(windowSaved, NoticePlace::Bottom);
    }
    // The keys, at the start, and the hint, in the window only.
    if (composed && runSeconds < kKeyHintSeconds) canvas_.drawNotice(kKeyHint, NoticePlace::Top);
    if (composed && windowHint) canvas_.drawNotice(windowHint, NoticePlace::Middle);
    return window_->show(canvas_, world);
}

LiveWindow::HeldKey LiveOutputs::holdNoCamera(CameraTrouble trouble, int cameraNumber, bool demoOffered,
                                              double seconds) {
    openWindow();
    if (!window_) return LiveWindow::HeldKey::Quit;
    window_->setHeldButton(drawNoCameraScreen(canvas_, trouble, cameraNumber, demoOffered));
    const LiveWindow::HeldKey key = window_->hold(canvas_, seconds);
    if (key != LiveWindow::HeldKey::None) window_->setHeldButton({});
    return key;
}

void LiveOutputs::showHeld(engine::World& world, const char* text) {
    compose(world);
    canvas_.drawNotice(text, NoticePlace::Middle);
}

// A block of the mix: [end - frames, end) in samples of the world's time.
void LiveOutputs::hearMix(const float* samples, std::size_t frames) {
    if (speakers_) speakers_->play(samples, frames);
    if (!recordingStarted_ || !recorder_.isOpen()) return;
    const std::int64_t end = mixer_->framesMixed();
    const std::int64_t skip = std::clamp<std::int64_t>(audioOrigin_ - (end - static_cast<std::int64_t>(frames)), 0,
                                                       static_cast<std::int64_t>(frames));
    recorder_.writeAudio(samples + skip * engine::kMixChannels, frames - static_cast<std::size_t>(skip));
}

void LiveOutputs::finishSound(engine::World& world, double framePeriod) {
    if (!mixer_) return;
    mixer_->mixTo(world.time().unscaledTime + framePeriod);
}

std::vector<std::string> LiveOutputs::failures() const {
    return {recorder_.failure(), audioOut_ ? audioOut_->error() : std::string()};
}

std::string LiveOutputs::close() {
    // A sound file whose header cannot be finished is heard through the
    // failure callback, as a failed write is; failures() still names it.
    if (audioOut_) audioOut_->close();
    speakers_.reset();
    return recorder_.close();
}

}  // namespace app::live
