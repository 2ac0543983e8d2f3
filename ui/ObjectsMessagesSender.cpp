#include "ui/ObjectsMessagesSender.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

void ObjectsMessagesSender::describe(engine::TypeBuilder<ObjectsMessagesSender>& t) {
    t.field("notifiedUp", &ObjectsMessagesSender::notifiedUp).field("notifiedDown", &ObjectsMessagesSender::notifiedDown);
}

void ObjectsMessagesSender::update() {
    // Later frames stop here until onDisable clears the flag.
    if (notifiedUp) return;
    QuelvaroEvents::CallObjectMessage(node().name() + " visible.");
    notifiedUp = true;
    notifiedDown = false;
}

void ObjectsMessagesSender::onDisable() {
    // Only the node's own flag counts; a parent switched off is not a notice.
    if (node().activeSelf() || notifiedDown) return;
    QuelvaroEvents::CallObjectMessage(node().name() + " invisible.");
    notifiedUp = false;
    notifiedDown = true;
}

}  // namespace quelvaro
