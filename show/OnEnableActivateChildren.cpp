#include "show/OnEnableActivateChildren.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace quelvaro {

void OnEnableActivateChildren::onEnable() {
    childrenState.clear();
    for (engine::Node* child : node().children()) childrenState.emplace_back(child, child->activeSelf());
}

void OnEnableActivateChildren::onDisable() {
    // A child added after the last enabling has no record and keeps its flag.
    std::vector<engine::Node*> children = node().children();
    for (engine::Node* child : children) {
        for (auto& [recorded, active] : childrenState) {
            if (recorded.get() == child) {
                child->setActive(active);
                break;
            }
        }
    }
}

void OnEnableActivateChildren::describe(engine::TypeBuilder<OnEnableActivateChildren>& t) { (void)t; }

}  // namespace quelvaro
