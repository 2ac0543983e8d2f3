// Announces through the hub's CallObjectMessage when its node is switched on
// ("<name> visible.") and off ("<name> invisible."), once per change of the
// node's own active flag. Can be put on any node.
#pragma once

#include "engine/Component.h"

namespace quelvaro {

class ObjectsMessagesSender : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ObjectsMessagesSender>& type);
    bool notifiedUp = false;
    bool notifiedDown = false;

    void update() override;
    void onDisable() override;
};

}  // namespace quelvaro
