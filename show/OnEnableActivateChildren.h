// Records the own active flags of its node's direct children when it becomes
// enabled and puts them back when it becomes disabled, undoing what cues and
// animations switched meanwhile.
#pragma once

#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace quelvaro {

class OnEnableActivateChildren : public engine::Component {
public:
    static void describe(engine::TypeBuilder<OnEnableActivateChildren>& type);
    void onEnable() override;
    void onDisable() override;

    // Each direct child and its own flag at the last enabling, in child order.
    std::vector<std::pair<engine::Ref<engine::Node>, bool>> childrenState;
};

}  // namespace quelvaro
