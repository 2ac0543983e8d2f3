/*
 * Keeps one play head per distinct clip and, through play(), lets one of them run at a time. The
 * states are derived lazily: lookups, queries and the step first call syncStates(), which compares
 * `clip` and `clips` with the last build, so other code may edit those fields directly. During
 * advance() a cue can call back into this component, so the state list stays fixed until the step
 * ends.
 */
#include "engine/Animation.h"

#include <algorithm>

#include "engine/AssetCodecs.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

void Animation::onEnable() {
    joinSystem();
    if (playAutomatically && clip) play();
}

void Animation::onDisable() { stop(); }

void Animation::syncStates() const {
    // Slot 0 of builtFrom_ is the default clip and the rest follow `clips`: clip A with clips {A,
    // B} is recorded as {A, A, B}, size 3. Before the first build the size is 0, which never
    // matches. The size test also has to come first, because the comparison below reads from
    // begin() + 1.
    const std::size_t wanted = 1 + clips.size();
    bool same = builtFrom_.size() == wanted && builtFrom_[0] == clip &&
                std::equal(clips.begin(), clips.end(), builtFrom_.begin() + 1);
    // advance() holds a reference into states_ while cues run; replacing the vector then would
    // leave it dangling.
    if (same || stepping_) return;  // a rebuild waits until the step is over
    std::vector<ClipPlayback> next;
    auto keep = [&](const AnimationClip* c) {
        if (!c) return;
        for (const ClipPlayback& s : next)
            if (s.clip() == c) return;
        for (const ClipPlayback& s : states_)
            if (s.clip() == c) {
                next.push_back(s);  // a clip kept keeps its play head
                return;
            }
        next.emplace_back(c);
    };
    // Null entries and repeats are dropped, and the default clip goes last unless `clips` already
    // has it: clips {A, B} with clip C gives A, B, C. Lookup by name takes the first match, so
    // this order decides between clips of the same name.
    for (const AnimationClip* c : clips) keep(c);
    keep(clip);
    states_ = std::move(next);
    builtFrom_.assign(1, clip);
    builtFrom_.insert(builtFrom_.end(), clips.begin(), clips.end());
}

// The pointer goes into states_, so it holds only until the next rebuild.
ClipPlayback* Animation::state(const std::string& name) {
    syncStates();
    for (ClipPlayback& s : states_)
        if (s.clip()->name == name) return &s;
    return nullptr;
}

const ClipPlayback* Animation::state(const std::string& name) const {
    syncStates();
    for (const ClipPlayback& s : states_)
        if (s.clip()->name == name) return &s;
    return nullptr;
}

bool Animation::play() { return clip ? play(clip->name) : false; }

bool Animation::play(const std::string& name) {
    ClipPlayback* target = state(name);
    // Returning before anything is stopped leaves the running clip alone when the name is unknown.
    if (!target) return false;
    joinSystem();
    // Every clip sits on one layer: playing one stops the others.
    for (ClipPlayback& s : states_)
        if (&s != target && s.playing()) s.stop();
    target->play();
    return true;
}

void Animation::stop() {
    syncStates();
    for (ClipPlayback& s : states_) s.stop();
}

void Animation::stop(const std::string& name) {
    if (ClipPlayback* s = state(name)) s->stop();
}

void Animation::rewind() {
    syncStates();
    for (ClipPlayback& s : states_) s.rewind();
}

void Animation::rewind(const std::string& name) {
    if (ClipPlayback* s = state(name)) s->rewind();
}

bool Animation::isPlaying() const {
    syncStates();
    return std::any_of(states_.begin(), states_.end(), [](const ClipPlayback& s) { return s.playing(); });
}

bool Animation::isPlaying(const std::string& name) const {
    const ClipPlayback* s = state(name);
    return s && s->playing();
}

const AnimationClip* Animation::getClip(const std::string& name) const {
    const ClipPlayback* s = state(name);
    return s ? s->clip() : nullptr;
}

float Animation::time(const std::string& name) const {
    const ClipPlayback* s = state(name);
    return s ? s->time() : 0.0f;
}

void Animation::setTime(const std::string& name, float t) {
    if (ClipPlayback* s = state(name)) s->setTime(t);
}

void Animation::advance(double dt) {
    syncStates();
    stepping_ = true;
    // A clip that a cue starts during this step waits for the next frame.
    stepGenerations_.clear();
    // ~0u marks a clip that was not playing when the step began. With A playing at generation 3
    // and B stopped, the list is {3, ~0u}; if a cue of A plays B, then B is playing but does not
    // match its entry, so the loop passes over it.
    for (const ClipPlayback& s : states_) stepGenerations_.push_back(s.playing() ? s.generation() : ~0u);
    const double step = dt * speed;
    for (std::size_t i = 0; i < states_.size(); ++i) {
        ClipPlayback& s = states_[i];
        if (!s.playing() || s.generation() != stepGenerations_[i]) continue;
        s.step(*this, node(), step);
        // A cue may have disabled this component or its node; the remaining clips are then left
        // unstepped.
        if (!isActiveAndEnabled()) break;
    }
    stepping_ = false;
}

void Animation::describe(TypeBuilder<Animation>& t) {
    t.field("clip", &Animation::clip)
        .field("clips", &Animation::clips)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed)
        .readOnly("isPlaying", [](const Animation& a) { return a.isPlaying(); })
        .op("play", [](Animation& a) { a.play(); }, [](Animation& a, const std::string& name) { a.play(name); })
        .op("stop", [](Animation& a) { a.stop(); }, [](Animation& a, const std::string& name) { a.stop(name); })
        .op("rewind", [](Animation& a) { a.rewind(); },
            [](Animation& a, const std::string& name) { a.rewind(name); });
}

}  // namespace engine
