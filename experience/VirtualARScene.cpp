/*
 * Places an experience root on a label's node and keeps it there. MarcadorFound() sets the target
 * and shows the content, lateUpdate() follows the target, and MarcadorLost() and DisableScene()
 * only hide the content.
 */
#include "experience/VirtualARScene.h"

#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"
#include "experience/ARScene.h"
#include "experience/QuelvaroEvents.h"

namespace quelvaro {

void VirtualARScene::awake() {
    m_Transform = &node();
    // A root without children cannot show anything; the first use of
    // childScene then reports the missing reference.
    childScene = node().childCount() > 0 ? node().child(0) : nullptr;
    arScene = getComponent<ARScene>();
}

// A null father changes nothing, so the earlier anchor stays. The pose is set and the ARScene
// prepared before the content is activated, so it does not appear at its old place first.
void VirtualARScene::MarcadorFound(engine::Node* _father) {
    if (!_father) return;
    follow = _father;
    isTracking = true;
    node().setPosition(_father->position());
    node().setRotation(_father->rotation());
    childScene->setLocalPosition({0, 0, 0});
    arScene->Init();
    arScene->ActivateMask(_father->name());
    childScene->setActive(true);
}

// The target is kept, so the hidden root goes on following the label; lateUpdate() does not look
// at isTracking.
void VirtualARScene::MarcadorLost(engine::Node* _father) {
    engine::Ref<engine::Node> father = _father;
    log().log("VIRTUALARSCENE: LOST" + father->name());
    QuelvaroEvents::CallObjectMessage("VIRTUALARSCENE: LOST");
    isTracking = false;
    childScene->setActive(false);
}

void VirtualARScene::DisableScene() {
    QuelvaroEvents::CallObjectMessage("VIRTUAL AR SCENE: DISABLE");
    childScene->setActive(false);
}

void VirtualARScene::lateUpdate() {
    // Null before the first found label; the root then stays where it is.
    engine::Node* target = follow.get();
    if (!target) return;
    const engine::Vec3 here = node().position();
    const engine::Vec3 there = target->position();
    if (engine::distance(here, there) > distanceThreshold) {
        node().setPosition(there);
        node().setRotation(target->rotation());
        return;
    }
    // With strength 5 and a frame of 1/60 s, the position covers 0.25 of the remaining way and the
    // rotation about 0.083. Above 1/15 s the position factor would pass 1, and the clamp makes it
    // land on the label instead of overshooting.
    const float dt = static_cast<float>(world().time().deltaTime);
    node().setPosition(engine::slerp(here, there, engine::clamp01(strength * 3 * dt)));
    node().setRotation(engine::slerp(node().rotation(), target->rotation(), engine::clamp01(strength * dt)));
}

void VirtualARScene::describe(engine::TypeBuilder<VirtualARScene>& t) {
    t.field("strength", &VirtualARScene::strength)
        .field("distanceThreshold", &VirtualARScene::distanceThreshold)
        .field("isTracking", &VirtualARScene::isTracking)
        .field("m_Transform", &VirtualARScene::m_Transform)
        .field("follow", &VirtualARScene::follow)
        .field("m_Position", &VirtualARScene::m_Position)
        .field("childScene", &VirtualARScene::childScene)
        .field("arScene", &VirtualARScene::arScene)
        .op("MarcadorFound", &VirtualARScene::MarcadorFound)
        .op("MarcadorLost", &VirtualARScene::MarcadorLost)
        .op("DisableScene", &VirtualARScene::DisableScene);
}

}  // namespace quelvaro
