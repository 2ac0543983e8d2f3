/*
 * Walks the registered animations, then the animators, once per frame and advances those that are
 * active. Components add and remove themselves, and may do so from an event in the middle of a
 * walk. The stepping flag therefore turns removal into nulling, and the dirty flag asks for a
 * clean-up afterwards.
 */
#include "engine/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/World.h"

namespace engine {

AnimationSystem& AnimationSystem::of(World& world) {
    if (AnimationSystem* s = world.service<AnimationSystem>()) return *s;
    auto system = std::make_shared<AnimationSystem>();
    world.setService(system);
    World* w = &world;
    // The stage's copy of the shared pointer keeps the system alive as long as the stage. The
    // early return above keeps a world from getting a second stage.
    world.addStage(FrameStage::Animation, [system, w] { system->step(*w); });
    return *system;
}

// Closes the gaps and keeps the order: A, null, B becomes A, B.
template <class T>
void AnimationSystem::compact(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void AnimationSystem::remove(Animation* a) {
    auto it = std::find(animations_.begin(), animations_.end(), a);
    if (it == animations_.end()) return;
    if (stepping_) {
        *it = nullptr;
        dirty_ = true;
    } else {
        animations_.erase(it);
    }
}

void AnimationSystem::remove(Animator* a) {
    auto it = std::find(animators_.begin(), animators_.end(), a);
    if (it == animators_.end()) return;
    if (stepping_) {
        *it = nullptr;
        dirty_ = true;
    } else {
        animators_.erase(it);
    }
}

void AnimationSystem::step(World& world) {
    const double dt = world.time().deltaTime;
    stepping_ = true;
    // Components added by a cue start with the next frame.
    const std::size_t animationCount = animations_.size();
    // Indexed because an add during the walk can reallocate the vector and would invalidate
    // iterators.
    for (std::size_t i = 0; i < animationCount; ++i) {
        Animation* a = animations_[i];
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    const std::size_t animatorCount = animators_.size();
    for (std::size_t i = 0; i < animatorCount; ++i) {
        Animator* a = animators_[i];
        if (a && a->isActiveAndEnabled()) a->advance(dt);
    }
    stepping_ = false;
    if (dirty_) {
        compact(animations_);
        compact(animators_);
        dirty_ = false;
    }
}

}  // namespace engine
