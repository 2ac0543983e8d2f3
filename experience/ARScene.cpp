/*
 * Gathers what one experience root needs to pause, resume and rewind its show. Init fills the
 * lists that PauseScene, UnPauseScene and onDisable walk, so until it has run they have no audio
 * or animation to act on unless the lists were filled as fields. The mask is chosen on enabling,
 * from the name of the parent node.
 */
#include "experience/ARScene.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/World.h"

namespace quelvaro {

// The search is case-sensitive and needs both underscores: "x_F_1" picks the frizzante mask,
// "x_f_1" the normal one.
void ARScene::ActivateMask(const std::string& _fatherName) {
    if (_fatherName.find("_F_") != std::string::npos) {
        frizzanteBottleMask->setActive(true);
        normalBottleMask->setActive(false);
    } else {
        normalBottleMask->setActive(true);
        frizzanteBottleMask->setActive(false);
    }
}

void ARScene::Init() {
    sceneParent = &node();
    // Clearing first lets Init run on each anchoring without listing a component twice.
    auto collect = [this](auto& list, auto found) {
        list.clear();
        for (auto* c : found) list.emplace_back(c);
    };
    collect(sceneAnimators, node().getComponentsInChildren<engine::Animator>(true));
    collect(sceneAnimations, node().getComponentsInChildren<engine::Animation>(true));
    collect(sceneAudioSources, node().getComponentsInChildren<engine::AudioSource>(true));
    // Masks are looked up in the whole world, unlike the other lists, which stay below this node.
    collect(maskObjects, world().findObjectsOfType<tracking::LabelMask>());
    sceneStarted_ = true;
}

void ARScene::PauseScene() {
    world().setTimeScale(kPausedTimeScale);
    for (auto& source : sceneAudioSources) source->pause();
}

void ARScene::UnPauseScene() {
    world().setTimeScale(1);
    for (auto& source : sceneAudioSources) source->unPause();
}

void ARScene::onEnable() {
    // A root without a parent keeps the mask it had.
    if (engine::Node* parent = node().parent()) ActivateMask(parent->name());
}

void ARScene::onDisable() {
    for (auto& animation : sceneAnimations) animation->rewind();
}

void ARScene::describe(engine::TypeBuilder<ARScene>& t) {
    t.field("normalBottleMask", &ARScene::normalBottleMask)
        .field("frizzanteBottleMask", &ARScene::frizzanteBottleMask)
        .field("sceneParent", &ARScene::sceneParent)
        .field("maskObjects", &ARScene::maskObjects)
        .field("sceneAnimators", &ARScene::sceneAnimators)
        .field("sceneAnimations", &ARScene::sceneAnimations)
        .field("sceneAudioSources", &ARScene::sceneAudioSources)
        .property("sceneStarted", &ARScene::sceneStarted, &ARScene::setSceneStarted)
        .op("ActivateMask", &ARScene::ActivateMask)
        .op("Init", &ARScene::Init)
        .op("PauseScene", &ARScene::PauseScene)
        .op("UnPauseScene", &ARScene::UnPauseScene);
}

}  // namespace quelvaro
