// A sound player on a node: one clip of a given length that plays, pauses,
// resumes and stops, plus overlapping one-shot sounds. Time runs on the
// world's unscaled clock (the global time scale does not slow audio; the app
// pauses its sources itself). What a test or a scenario sees is isPlaying(),
// time() and the world's AudioRecord; when the world has an AudioMixer, the
// requests also go to it and are heard.
#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {

struct AudioClip;
class AudioMixer;

class AudioSource : public Component {
public:
    static void describe(TypeBuilder<AudioSource>& type);
    ~AudioSource() override;

    const AudioClip* clip = nullptr;
    bool playOnAwake = true;  // plays when enabled
    bool loop = false;
    float volume = 1;

    void play();                               // restarts the clip from 0
    void pause();
    void unPause();                            // only a paused source resumes
    void stop();                               // the clip and the one-shots
    void playOneShot(const AudioClip* sound);  // overlaps; `clip` unchanged
    // Playing and not paused (and not past the end of a clip without loop),
    // or a one-shot still sounding.
    bool isPlaying() const;
    bool isPaused() const { return paused_; }
    float time() const;                        // seconds into the clip

    void onEnable() override;
    void onDisable() override;

private:
    double now() const;         // the world's unscaled time
    double sourceClock() const; // unscaled seconds this source has run unpaused
    void record(const char* action, const AudioClip* sound) const;
    AudioMixer* mixer();  // the world's mixer, or nullptr

    bool playing_ = false;
    bool paused_ = false;
    double clockBase_ = 0;      // source clock when it last resumed or paused
    double clockSince_ = 0;     // world time when it last resumed
    double startedAt_ = 0;      // source clock at play()
    std::vector<double> oneShotEnds_;  // source clock at which each one-shot ends
    AudioMixer* mixer_ = nullptr;      // set once this source has sounded; outlives it
};

}  // namespace engine
