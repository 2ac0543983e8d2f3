// A box collider on a node. Nothing collides on this machine; the component
// exists so that scenes keep their collider settings and components can
// switch it on and off through its enabled flag.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Collider : public Component {
public:
    static void describe(TypeBuilder<Collider>& type);
    Vec3 center{};
    Vec3 size{1, 1, 1};
    bool isTrigger = false;
};

}  // namespace engine
