// Animator state machine reduced to named states: each state is one clip,
// named by the clip's name. play(state) switches at once and plays it from 0;
// `speed` multiplies the time step (0 holds the pose); events call operations
// by name like Animation's. Enabling plays `defaultState` (or the first clip).
#pragma once

#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimatedComponent.h"
#include "engine/ClipPlayback.h"

namespace engine {

class Animator : public AnimatedComponent {
public:
    static void describe(TypeBuilder<Animator>& type);
    Animator() : AnimatedComponent(Pass::StateMachine) {}

    std::vector<const AnimationClip*> clips;  // the states, by clip name
    std::string defaultState;                 // "" = the first clip
    float speed = 1;

    // Switches to `state` and plays it from 0; false (and no change) for an unknown state.
    bool play(const std::string& state);
    bool isPlaying() const;                   // the current state's clip has not ended
    const std::string& currentState() const;  // "" before any state played
    float stateTime() const;
    float getSpeed() const { return speed; }
    void setSpeed(float s) { speed = s; }

    void onEnable() override;

    // Animation stage.
    void advance(double dt) override;

private:
    const AnimationClip* findClip(const std::string& state) const;

    ClipPlayback current_{nullptr};
    std::string currentName_;
};

}  // namespace engine
