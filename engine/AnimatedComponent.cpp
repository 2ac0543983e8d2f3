/*
 * Ties a component to its world's animation step. A non-null system_ means it is listed there, so
 * joining twice adds it once, and onDestroy() clears the pointer so the destructor does not remove
 * it again.
 */
#include "engine/AnimatedComponent.h"

#include "engine/AnimationSystem.h"

namespace engine {

AnimatedComponent::~AnimatedComponent() {
    if (system_) system_->remove(this);
}

void AnimatedComponent::joinSystem() {
    if (system_ || isDestroyed()) return;
    system_ = &AnimationSystem::of(world());
    system_->add(this);
}

void AnimatedComponent::awake() { joinSystem(); }

void AnimatedComponent::onDestroy() {
    if (system_) system_->remove(this);
    system_ = nullptr;
}

}  // namespace engine
