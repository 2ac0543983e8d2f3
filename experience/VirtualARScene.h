// Anchors one experience root on a found label: snaps the root onto the
// label's pose, shows its content (the child scene) and from then on follows
// the label every frame after animation, snapping on jumps larger than
// distanceThreshold and smoothing smaller moves. Called by the Controller.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace quelvaro {

class ARScene;

class VirtualARScene : public engine::Component {
public:
    static void describe(engine::TypeBuilder<VirtualARScene>& type);
    float strength = 5;
    float distanceThreshold = 0.1f;
    bool isTracking = false;
    engine::Ref<engine::Node> m_Transform;
    engine::Ref<engine::Node> follow;  // set by MarcadorFound, never cleared
    engine::Vec3 m_Position{};
    engine::Ref<engine::Node> childScene;
    engine::Ref<ARScene> arScene;

    void MarcadorFound(engine::Node* _father);
    void MarcadorLost(engine::Node* _father);
    void DisableScene();

    void awake() override;
    void lateUpdate() override;  // the follow step
};

}  // namespace quelvaro
