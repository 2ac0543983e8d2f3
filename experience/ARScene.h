// One experience root's parts: on every anchoring it collects the experience's
// animations and audio sources and picks the bottle mask that fits the label
// ("_F_" in the label's name: the frizzante bottle); it pauses and resumes the
// experience through the engine's global time scale. Called by
// VirtualARScene and the Controller.
#pragma once

#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/tracking/LabelMask.h"

namespace quelvaro {

class ARScene : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ARScene>& type);
    engine::Ref<engine::Node> normalBottleMask;
    engine::Ref<engine::Node> frizzanteBottleMask;
    engine::Ref<engine::Node> sceneParent;
    std::vector<engine::Ref<tracking::LabelMask>> maskObjects;
    std::vector<engine::Ref<engine::Animator>> sceneAnimators;
    std::vector<engine::Ref<engine::Animation>> sceneAnimations;
    std::vector<engine::Ref<engine::AudioSource>> sceneAudioSources;

    bool sceneStarted() const { return sceneStarted_; }
    void setSceneStarted(bool started) { sceneStarted_ = started; }

    // The bottle mask rule applied to a label's name.
    void ActivateMask(const std::string& _fatherName);
    void Init();
    // Global time scale 0.0001 (not 0, so scaled waits still creep), audio paused.
    void PauseScene();
    void UnPauseScene();

    void onEnable() override;
    void onDisable() override;

    static constexpr double kPausedTimeScale = 0.0001;

private:
    bool sceneStarted_ = false;
};

}  // namespace quelvaro
