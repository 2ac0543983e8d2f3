/*
 * Mixes what the audio sources play into blocks of float samples and hands them to the outputs.
 * Sources have a voice each, looked up by the source's address: play(), playOneShot() and stop()
 * set up or clear what it holds, and the sound is made when the Audio stage calls mixTo(). Files
 * are decoded once into decoded_, and their samples are shared by the sounds that play them.
 * forget() must be called before a source is freed, because mixTo() reads volume, loop and pause
 * through the voice's pointer.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/DebugLog.h"
#include "engine/World.h"
#include "engine/audio/SoundFile.h"
#include "engine/host/EngineHost.h"

namespace engine {
namespace {

// Adds `frames` frames of `p` into `out`, looping if asked; false once a
// sound without loop has played to its end.
bool addInto(std::shared_ptr<const AudioSamples>& samples, std::size_t& position, float* out, std::size_t frames,
             float volume, bool loop) {
    const std::size_t length = samples ? samples->frames() : 0;
    // Also turns away a looping sound with no samples, which would never fill the block below.
    if (length == 0) return false;
    const float* data = samples->data.data();
    std::size_t done = 0;
    while (done < frames) {
        if (position >= length) {
            if (!loop) return false;
            position = 0;
        }
        // With 100 frames of sound, position 90 and 30 to fill, a loop adds 10 frames, starts over
        // and adds 20.
        const std::size_t n = std::min(frames - done, length - position);
        const float* in = data + position * kMixChannels;
        float* to = out + done * kMixChannels;
        for (std::size_t i = 0; i < n * kMixChannels; ++i) to[i] += in[i] * volume;
        done += n;
        position += n;
    }
    return loop || position < length;
}

}  // namespace

AudioMixer& AudioMixer::install(World& world) {
    if (AudioMixer* existing = world.service<AudioMixer>()) return *existing;
    auto mixer = std::make_shared<AudioMixer>(world);
    world.setService(mixer);
    AudioMixer* raw = mixer.get();
    // The world owns the mixer as a service and the stage keeps a plain pointer, so the service
    // must stay set. Unscaled time keeps sound running at a time scale of 0.
    world.addStage(FrameStage::Audio, [raw, &world] { raw->mixTo(world.time().unscaledTime); });
    raw->prepareLoadedClips();
    return *raw;
}

void AudioMixer::decodeFiles(const std::vector<std::string>& files) {
    // Each file decodes on its own (in parallel where the host has threads).
    std::vector<std::string> todo;
    for (const std::string& file : files)
        if (!decoded_.count(file) && std::find(todo.begin(), todo.end(), file) == todo.end()) todo.push_back(file);
    std::vector<std::pair<AudioSamples, std::string>> results(todo.size());
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < todo.size(); ++i)
        jobs.push_back([&file = todo[i], &result = results[i]] { result.second = decodeSoundFile(file, result.first); });
    host::current().tasks->runAll(jobs);
    for (std::size_t i = 0; i < todo.size(); ++i) {
        auto& [samples, error] = results[i];
        if (!error.empty()) world_.log().error("sound file " + todo[i] + " " + error + ": the rest of it is silent");
        // Stored after an error as well, so the file is not tried again.
        decoded_[todo[i]] = std::make_shared<const AudioSamples>(std::move(samples));
    }
}

std::shared_ptr<const AudioSamples> AudioMixer::samples(const AudioClip& clip) {
    if (clip.file.empty() || !clip.fileError.empty()) return nullptr;
    auto it = decoded_.find(clip.file);
    if (it == decoded_.end()) {
        decodeFiles({clip.file});
        it = decoded_.find(clip.file);
    }
    return it->second;
}

void AudioMixer::prepareLoadedClips() {
    std::vector<std::string> files;
    world_.assets().forEach("audio", [&](const std::string&, const void* asset) {
        const auto* clip = static_cast<const AudioClip*>(asset);
        if (!clip->file.empty() && clip->fileError.empty()) files.push_back(clip->file);
    });
    decodeFiles(files);
}

AudioMixer::Voice& AudioMixer::voiceOf(const AudioSource& source) {
    for (Voice& v : voices_)
        if (v.source == &source) return v;
    voices_.push_back(Voice{&source, false, {}, {}});
    return voices_.back();
}

void AudioMixer::play(const AudioSource& source, const AudioClip* clip) {
    Voice& v = voiceOf(source);
    v.hasClip = clip != nullptr;
    // Starts the clip over and leaves one-shots alone. A clip without samples is dropped when it
    // is next mixed.
    v.clip = Playing{clip ? samples(*clip) : nullptr, 0};
}

void AudioMixer::playOneShot(const AudioSource& source, const AudioClip* clip) {
    if (!clip) return;
    voiceOf(source).oneShots.push_back(Playing{samples(*clip), 0});
}

void AudioMixer::stop(const AudioSource& source) {
    for (Voice& v : voices_) {
        if (v.source != &source) continue;
        v.hasClip = false;
        v.clip = {};
        v.oneShots.clear();
    }
}

void AudioMixer::forget(const AudioSource& source) {
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source == &source; }),
                  voices_.end());
}

void AudioMixer::mixTo(double unscaledTime) {
    // Rounds the total time, not the length of one block, so errors do not add up: totals of
    // 1000.4 and 2000.8 mix frames give targets 1000 and 2001, with a block of 1001 between them.
    const auto target = static_cast<std::int64_t>(std::llround(unscaledTime * kMixRate));
    if (target <= mixed_) return;
    const auto frames = static_cast<std::size_t>(target - mixed_);
    block_.assign(frames * kMixChannels, 0.0f);
    for (Voice& v : voices_) {
        // A paused voice keeps its positions and goes on from there.
        if (v.source->isPaused()) continue;
        const float volume = std::clamp(v.source->volume, 0.0f, 1.0f);
        if (v.hasClip && !addInto(v.clip.samples, v.clip.position, block_.data(), frames, volume, v.source->loop)) {
            v.hasClip = false;
            v.clip = {};
        }
        // The test does the mixing: remove_if calls it exactly once for each one-shot.
        v.oneShots.erase(std::remove_if(v.oneShots.begin(), v.oneShots.end(),
                                        [&](Playing& p) {
                                            return !addInto(p.samples, p.position, block_.data(), frames, volume,
                                                            false);
                                        }),
                         v.oneShots.end());
    }
    // Only the finished sum is limited: 0.8 + 0.7 - 0.6 gives 0.9, where limiting on the way would
    // give 0.4.
    for (float& s : block_) s = std::clamp(s, -1.0f, 1.0f);
    mixed_ = target;
    for (const Output& out : outputs_) out(block_.data(), frames);
}

}  // namespace engine
