/*
 * Turns one configured enum value into a static call on QuelvaroEvents. The value is read at each
 * launch, so changing eventToLaunch affects the next event.
 */
#include "show/AnimationEvents.h"

#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

void AnimationEvents::LaunchEvent() {
    switch (eventToLaunch) {
        case SceneEventName::Goal: QuelvaroEvents::CallOnGoal(); break;
        case SceneEventName::BeginCelebration: QuelvaroEvents::CallBeginCelebration(); break;
        default: break;  // any other value raises nothing
    }
}

void AnimationEvents::describe(engine::TypeBuilder<AnimationEvents>& t) {
    t.field("eventToLaunch", &AnimationEvents::eventToLaunch).op("LaunchEvent", &AnimationEvents::LaunchEvent);
}

}  // namespace quelvaro
