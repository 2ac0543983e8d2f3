/*
 * Publishes the three collider settings to the type registry, each under its member's own name.
 */
#include "engine/Collider.h"

#include "engine/TypeRegistry.h"

namespace engine {

void Collider::describe(TypeBuilder<Collider>& t) {
    t.field("center", &Collider::center).field("size", &Collider::size).field("isTrigger", &Collider::isTrigger);
}

}  // namespace engine
