// The animation step of one world: every frame, in the Animation stage, it
// advances the clips of every active Animation and Animator with the scaled
// frame time, the legacy animations first. Installed by the first animated
// component of a world.
#pragma once

#include <vector>

namespace engine {

class AnimatedComponent;
class World;

class AnimationSystem {
public:
    static AnimationSystem& of(World& world);

    void add(AnimatedComponent* a);
    void remove(AnimatedComponent* a);

    void step(World& world);

private:
    // One list per pass. Removed entries are nulled during a step and
    // compacted after it, so a component destroyed from an event never
    // shifts the walk.
    std::vector<AnimatedComponent*> passes_[2];
    bool stepping_ = false;
    bool dirty_ = false;
};

}  // namespace engine
