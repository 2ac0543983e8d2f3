// Starts the legacy animations under its node one after another, at random
// spacings of 0.1 to 1 second of game time, once, on its first frame, so a
// group of figures does not move in step. A node's clips start afresh each
// time it is shown again; every later enabling puts the animations back at
// the phases the staggered start left them in, so the group never moves in
// unison.
#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace quelvaro {

class RndAnimationInit : public engine::Component {
public:
    static void describe(engine::TypeBuilder<RndAnimationInit>& type);
    void onEnable() override;
    void start() override;

    // The animations on active nodes at the last enabling, in hierarchy order.
    std::vector<engine::Ref<engine::Animation>> chrAnimations;

private:
    // Where one animation's default clip stood when the staggered start
    // last restarted an animation.
    struct Phase {
        engine::Ref<engine::Animation> animation;
        std::string clip;
        float time = 0;
    };

    engine::Routine StaggeredStart();
    void recordPhases(const std::vector<engine::Ref<engine::Animation>>& started);
    void restorePhases();

    std::vector<Phase> phases_;
};

}  // namespace quelvaro
