// Starts the legacy animations under its node one after another, at random
// spacings of 0.1 to 1 second of game time, once, on its first frame, so a
// group of figures does not move in step.
#pragma once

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
    engine::Routine StaggeredStart();
};

}  // namespace quelvaro
