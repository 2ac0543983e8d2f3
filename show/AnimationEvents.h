// Relays an animation event to the event hub: `LaunchEvent` raises OnGoal or
// OnBeginCelebration, as set in the scene, for the scene handlers to hear.
#pragma once

#include "engine/Component.h"
#include "experience/SceneEventName.h"

namespace quelvaro {

class AnimationEvents : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AnimationEvents>& type);
    SceneEventName eventToLaunch = SceneEventName::Goal;
    void LaunchEvent();
};

}  // namespace quelvaro
