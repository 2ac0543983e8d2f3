// Base of the components that the world's animation step advances (Animation,
// Animator): each joins the step when it is created (or first plays) and
// leaves it when it is destroyed.
#pragma once

#include <cstdint>

#include "engine/Component.h"

namespace engine {

class AnimationSystem;

class AnimatedComponent : public Component {
public:
    // Within a frame, every legacy animation steps before every animator.
    enum class Pass : std::uint8_t { Legacy = 0, StateMachine = 1 };

    ~AnimatedComponent() override;

    void awake() override;
    void onDestroy() override;

    // Animation stage: advances by `dt` scaled seconds.
    virtual void advance(double dt) = 0;
    Pass pass() const { return pass_; }

protected:
    explicit AnimatedComponent(Pass pass) : pass_(pass) {}
    // Joins the animation step of the component's world, once.
    void joinSystem();

private:
    AnimationSystem* system_ = nullptr;
    Pass pass_;
};

}  // namespace engine
