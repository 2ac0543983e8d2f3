// Pauses and resumes one animator-driven scene when its label is lost and
// found (called by the paired label target handler or the developer keys Q
// and W), flashes random particle effects on the hub's OnGoal and switches on
// the celebration lights on OnBeginCelebration.
#pragma once

#include <vector>

#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"

namespace quelvaro {

class SceneHandler : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SceneHandler>& type);
    engine::Ref<engine::Node> sceneGeneral;
    engine::Ref<engine::Node> sceneParentComponent;
    engine::Ref<engine::Node> soccerActionLightsParent;
    std::vector<engine::Ref<engine::Node>> celebrationLights;
    bool isTracking = false;
    std::vector<engine::Ref<engine::Animator>> sceneAnimators;
    std::vector<engine::Ref<engine::ParticleSystem>> sceneFlashes;
    std::vector<float> sceneAnimatorsSpeed;
    std::vector<engine::Ref<engine::AudioSource>> soundPlayers;
    bool hasBeenStarted = false;

    void onEnable() override;
    void onDestroy() override;
    void update() override;

    void OnTrackingFound();
    void OnTrackingLost();
    void ForceActivation() { OnTrackingLost(); }
    void OnGoal();
    void OnBeginCelebration();

private:
    void SubscribeEvents();
    void UnsubscribeEvents();
    void Init();
    engine::Routine RandomFlashes();
};

}  // namespace quelvaro
