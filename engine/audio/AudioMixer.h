// The world's sound: the clips and one-shots of every audio source mixed into
// 48 kHz stereo. At the start of each frame it mixes exactly the samples of
// the unscaled time since the last frame, with the sources as the last frame
// left them, and hands that block to its outputs (speakers, a recording, a
// WAV file). The sample of a request made at time t is round(t × 48000), so
// one run always gives the same samples. Installed by whoever wants sound;
// without it audio sources only keep time.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSamples.h"

namespace engine {

class AudioSource;
class World;
struct AudioClip;

class AudioMixer {
public:
    using Output = std::function<void(const float* interleaved, std::size_t frames)>;

    explicit AudioMixer(World& world) : world_(world) {}

    // Installs the mixer as the world's service with its frame stage, and
    // decodes the clips already loaded. Install it before the scene loads.
    static AudioMixer& install(World& world);

    void addOutput(Output output) { outputs_.push_back(std::move(output)); }

    // The decoded sound of a clip's file, decoded once per file. A file that
    // fails to decode is one error line; what could not be decoded is silent.
    std::shared_ptr<const AudioSamples> samples(const AudioClip& clip);
    // Decodes every clip the world holds (side by side), so that no frame
    // waits for a decoder. The scene loader calls it after each load.
    void prepareLoadedClips();

    // Requests of the audio sources; pause, volume and loop are read from
    // the source itself while mixing.
    void play(const AudioSource& source, const AudioClip* clip);
    void playOneShot(const AudioSource& source, const AudioClip* clip);
    void stop(const AudioSource& source);
    void forget(const AudioSource& source);

    // Mixes up to `unscaledTime` seconds and hands the new samples to the
    // outputs. The frame stage calls it with each frame's time.
    void mixTo(double unscaledTime);
    std::int64_t framesMixed() const { return mixed_; }
    // The samples of the last mixTo that made any.
    const std::vector<float>& lastBlock() const { return block_; }

private:
    struct Playing {
        std::shared_ptr<const AudioSamples> samples;
        std::size_t position = 0;  // frames into the samples
    };
    struct Voice {
        const AudioSource* source = nullptr;
        bool hasClip = false;
        Playing clip;
        std::vector<Playing> oneShots;
    };
    Voice& voiceOf(const AudioSource& source);
    void decodeFiles(const std::vector<std::string>& files);

    World& world_;
    std::vector<Voice> voices_;  // in the order sources first sounded: a fixed summing order
    std::map<std::string, std::shared_ptr<const AudioSamples>> decoded_;  // by file
    std::vector<Output> outputs_;
    std::vector<float> block_;
    std::int64_t mixed_ = 0;  // frames mixed since the world's time 0
};

}  // namespace engine
