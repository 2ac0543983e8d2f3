/*
 * Moves a scene root between a label node and the world origin, and switches the parts below the
 * label. An anchored root is itself below the label, so the switching reaches its parts too.
 * Nothing is remembered between calls; the handlers choose the order.
 */
#include "devtools/LabelSceneSwitch.h"

#include <string>

#include "engine/Collider.h"
#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"

namespace quelvaro {

void logStatusChange(const tracking::LabelTarget& target) {
    target.log().log("Trackable " + target.name() + " " + std::string(tracking::statusName(target.status())) +
                     " -- " + std::string(tracking::statusDetailName(target.statusDetail())));
}

void anchorOnLabel(engine::Node& root, engine::Node& label) {
    root.setParent(&label, true);
    // Local values only mean the label's own pose once the label is the parent, so these follow
    // setParent.
    root.setLocalPosition({0, 0, 0});
    root.setLocalRotation(engine::Quat::identity());
    root.setActive(true);
}

void releaseToOrigin(engine::Node& root) {
    // Switched off before the move, so the root is not active while it travels to the origin.
    root.setActive(false);
    root.setParent(nullptr, true);
    root.setPosition({0, 0, 0});
    root.setRotation(engine::Quat::identity());
}

void switchLabelParts(engine::Node& label, bool on) {
    for (auto* r : label.getComponentsInChildren<engine::Renderer>(true)) r->setEnabled(on);
    for (auto* c : label.getComponentsInChildren<engine::Collider>(true)) c->setEnabled(on);
    for (auto* c : label.getComponentsInChildren<engine::Canvas>(true)) c->setEnabled(on);
}

}  // namespace quelvaro
