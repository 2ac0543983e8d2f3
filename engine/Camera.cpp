/*
 * Picks the camera to draw through by walking the node trees root by root, and registers the
 * camera's fields. A marked AR camera wins over a plain one even when the plain one comes earlier.
 */
#include "engine/Camera.h"

#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace engine {

Camera* Camera::drawing(const World& world) {
    Camera* first = nullptr;
    for (Node* root : world.roots()) {
        Camera* found = nullptr;
        root->visit(false, [&](const Node& n) {
            for (const auto& component : n.components()) {
                auto* c = dynamic_cast<Camera*>(component.get());
                if (!c || c->isDestroyed() || !c->enabled()) continue;
                if (c->arCamera) {
                    found = c;
                    return false;
                }
                if (!first) first = c;
            }
            return true;
        });
        // `found` is per root but `first` lasts across roots: a plain camera under root one yields
        // to an AR camera under root two, and is returned only when no root has one.
        if (found) return found;
    }
    return first;
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("arCamera", &Camera::arCamera);
}

}  // namespace engine
