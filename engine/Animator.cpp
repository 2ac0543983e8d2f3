/*
 * Plays one clip at a time as the current state, using a single play head that is pointed at
 * another clip when the state changes. Each start goes through play(), also the one on enabling.
 */
#include "engine/Animator.h"

#include "engine/AssetCodecs.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

void Animator::onEnable() {
    joinSystem();
    // Enabling enters the state machine again, at its default state.
    if (!defaultState.empty())
        play(defaultState);
    else if (!clips.empty() && clips.front())
        play(clips.front()->name);
}

const AnimationClip* Animator::findClip(const std::string& state) const {
    for (const AnimationClip* c : clips)
        if (c && c->name == state) return c;
    return nullptr;
}

bool Animator::play(const std::string& state) {
    const AnimationClip* c = findClip(state);
    if (!c) return false;
    joinSystem();
    // The play head is rebound only for a different clip, but restart() runs either way, so
    // playing the current state again begins it anew.
    if (current_.clip() != c) current_.reset(c);
    currentName_ = c->name;
    current_.restart();
    return true;
}

bool Animator::isPlaying() const { return current_.playing(); }

const std::string& Animator::currentState() const { return currentName_; }

float Animator::stateTime() const { return current_.time(); }

void Animator::advance(double dt) {
    // Speed 0 skips the step altogether, so the clip still counts as playing.
    if (!current_.playing() || speed == 0) return;
    current_.step(*this, node(), dt * speed);
}

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("clips", &Animator::clips)
        .field("defaultState", &Animator::defaultState)
        .field("speed", &Animator::speed)
        .op("play", &Animator::play);
}

}  // namespace engine
