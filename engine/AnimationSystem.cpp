/*
 * Installs one step object per world on demand and walks its two lists in the order of the pass
 * numbers, which serve as indices. Components are held as plain pointers and add() does not look
 * for duplicates, so each must join once and be removed before it dies.
 */
#include "engine/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "engine/AnimatedComponent.h"
#include "engine/World.h"

namespace engine {

AnimationSystem& AnimationSystem::of(World& world) {
    if (AnimationSystem* s = world.service<AnimationSystem>()) return *s;
    auto system = std::make_shared<AnimationSystem>();
    world.setService(system);
    World* w = &world;
    // The stage callback shares ownership of the system, while the world is captured as a plain
    // pointer.
    world.addStage(FrameStage::Animation, [system, w] { system->step(*w); });
    return *system;
}

void AnimationSystem::add(AnimatedComponent* a) { passes_[static_cast<int>(a->pass())].push_back(a); }

void AnimationSystem::remove(AnimatedComponent* a) {
    std::vector<AnimatedComponent*>& list = passes_[static_cast<int>(a->pass())];
    auto it = std::find(list.begin(), list.end(), a);
    if (it == list.end()) return;
    if (stepping_) {
        *it = nullptr;
        dirty_ = true;
    } else {
        list.erase(it);
    }
}

void AnimationSystem::step(World& world) {
    const double dt = world.time().deltaTime;
    stepping_ = true;
    for (std::vector<AnimatedComponent*>& list : passes_) {
        // Components added by a cue start with the next frame.
        const std::size_t count = list.size();
        // Walking by index stays valid when a cue adds a component and the vector reallocates; an
        // iterator would not.
        for (std::size_t i = 0; i < count; ++i) {
            AnimatedComponent* a = list[i];
            if (a && a->isActiveAndEnabled()) a->advance(dt);
        }
    }
    stepping_ = false;
    if (dirty_) {
        for (std::vector<AnimatedComponent*>& list : passes_) list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
        dirty_ = false;
    }
}

}  // namespace engine
