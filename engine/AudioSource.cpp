/*
 * Models playback as arithmetic on a private clock that stands still while the source is paused.
 * Requests set a few time marks and flags, are logged in the world's AudioRecord and, except for
 * pause and unPause, go on to the mixer when there is one. isPlaying() and time() then derive
 * their answers from those marks, so nothing has to be updated per frame and the results are the
 * same without a mixer.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioClip.h"
#include "engine/AudioRecord.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "engine/audio/AudioMixer.h"

namespace engine {

AudioSource::~AudioSource() {
    // The mixer is a service of the world, which frees its nodes first.
    if (mixer_) mixer_->forget(*this);
}

AudioMixer* AudioSource::mixer() {
    // A null result is not kept, so a mixer installed later is found by the next request.
    if (!mixer_) mixer_ = world().service<AudioMixer>();
    return mixer_;
}

double AudioSource::now() const { return world().time().unscaledTime; }

// Play at world time 10, pause at 12, unPause at 15: at 16 this reads 12 + (16 - 15) = 13, three
// seconds after the start mark of 10.
double AudioSource::sourceClock() const { return clockBase_ + (paused_ ? 0.0 : now() - clockSince_); }

void AudioSource::record(const char* action, const AudioClip* sound) const {
    AudioRecord::of(world()).add({now(), node().path(), action, sound ? sound->name : std::string()});
}

void AudioSource::play() {
    // Playing restarts the clip and lifts a pause.
    clockBase_ = sourceClock();
    // The line above must run first: it folds the elapsed time into clockBase_ using the old
    // clockSince_ and paused_.
    clockSince_ = now();
    paused_ = false;
    playing_ = clip != nullptr;
    startedAt_ = clockBase_;
    record("play", clip);
    if (AudioMixer* m = mixer()) m->play(*this, clip);
}

void AudioSource::pause() {
    record("pause", clip);
    if (paused_) return;
    clockBase_ = sourceClock();
    paused_ = true;
}

void AudioSource::unPause() {
    record("unPause", clip);
    if (!paused_) return;
    paused_ = false;
    clockSince_ = now();
}

void AudioSource::stop() {
    record("stop", clip);
    playing_ = false;
    oneShotEnds_.clear();
    if (AudioMixer* m = mixer()) m->stop(*this);
}

void AudioSource::playOneShot(const AudioClip* sound) {
    record("playOneShot", sound);
    if (!sound) return;
    const double clock = sourceClock();
    // Ended one-shots are dropped here, so the list does not grow with every sound ever played.
    oneShotEnds_.erase(std::remove_if(oneShotEnds_.begin(), oneShotEnds_.end(), [clock](double end) { return end <= clock; }),
                       oneShotEnds_.end());
    oneShotEnds_.push_back(clock + sound->length);
    if (AudioMixer* m = mixer()) m->playOneShot(*this, sound);
}

bool AudioSource::isPlaying() const {
    if (paused_) return false;
    const double clock = sourceClock();
    // playing_ stays true when a clip runs out; its end shows only in this comparison.
    if (playing_ && clip && (loop || clock - startedAt_ < clip->length)) return true;
    return std::any_of(oneShotEnds_.begin(), oneShotEnds_.end(), [clock](double end) { return end > clock; });
}

float AudioSource::time() const {
    if (!playing_ || !clip) return 0;
    const double t = sourceClock() - startedAt_;
    // Without this, fmod by a zero length would give NaN for a looping clip.
    if (clip->length <= 0) return 0;
    if (loop) return static_cast<float>(std::fmod(t, static_cast<double>(clip->length)));
    return t < clip->length ? static_cast<float>(t) : 0.0f;  // an ended clip is back at 0
}

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() {
    // A source whose node goes inactive falls silent.
    if (playing_ || !oneShotEnds_.empty()) stop();
}

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("loop", &AudioSource::loop)
        .field("volume", &AudioSource::volume)
        .op("play", &AudioSource::play)
        .op("pause", &AudioSource::pause)
        .op("unPause", &AudioSource::unPause)
        .op("stop", &AudioSource::stop)
        .op("playOneShot", &AudioSource::playOneShot)
        .readOnly("isPlaying", &AudioSource::isPlaying);
}

}  // namespace engine
