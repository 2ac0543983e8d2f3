// What the audio sources of one world were asked to do, in order: play,
// pause, unPause, stop, one-shot. Tests and scenario checks read it; it is
// not the debug log. Installed with the world's first audio source.
#pragma once

#include <string>
#include <vector>

namespace engine {

class World;

struct AudioEvent {
    double time = 0;           // the world's unscaled time
    std::string source;        // node path
    std::string action;        // "play", "pause", "unPause", "stop", "playOneShot"
    std::string clip;          // clip name, "" when none
};

class AudioRecord {
public:
    static AudioRecord& of(World& world);

    void add(AudioEvent event);
    const std::vector<AudioEvent>& events() const { return events_; }
    void clear() { events_.clear(); }

private:
    static constexpr std::size_t kKeep = 4096;  // the older half goes beyond this
    std::vector<AudioEvent> events_;
};

}  // namespace engine
