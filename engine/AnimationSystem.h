// The animation step of one world: every frame, in the Animation stage, it
// advances the clips of every active Animation and Animator with the scaled
// frame time. Installed by the first animated component of a world.
#pragma once

#include <vector>

namespace engine {

class Animation;
class Animator;
class World;

class AnimationSystem {
public:
    static AnimationSystem& of(World& world);

    void add(Animation* a) { animations_.push_back(a); }
    void add(Animator* a) { animators_.push_back(a); }
    void remove(Animation* a);
    void remove(Animator* a);

    void step(World& world);

private:
    template <class T>
    static void compact(std::vector<T*>& list);

    // Removed entries are nulled during a step and compacted after it, so a
    // component destroyed from an event never shifts the walk.
    std::vector<Animation*> animations_;
    std::vector<Animator*> animators_;
    bool stepping_ = false;
    bool dirty_ = false;
};

}  // namespace engine
