// Pauses and resumes one scene driven by a legacy timeline animation when its
// label is lost and found: losing stops and rewinds the timeline, finding
// plays it again from its start. Called by the paired label target handler
// or the developer keys Q and W.
#pragma once

#include <vector>

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Light.h"
#include "engine/Object.h"
#include "engine/ParticleSystem.h"

namespace quelvaro {

class SceneHandlerMorvena : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SceneHandlerMorvena>& type);
    engine::Ref<engine::Node> sceneGeneral;
    engine::Ref<engine::Node> morvenaLightsParent;
    engine::Ref<engine::Animation> timeLineAnimation;
    bool isTracking = false;
    engine::Ref<engine::Node> sceneParentComponent;
    std::vector<engine::Ref<engine::Light>> sceneLights;
    std::vector<engine::Ref<engine::Animation>> sceneAnimations;
    std::vector<engine::Ref<engine::Animator>> sceneAnimators;
    std::vector<float> sceneAnimatorsSpeed;
    std::vector<engine::Ref<engine::ParticleSystem>> sceneFlashes;
    std::vector<engine::Ref<engine::AudioSource>> soundPlayers;
    bool hasBeenStarted = false;

    void onEnable() override;
    void update() override;

    void OnTrackingFound();
    void OnTrackingLost();
    void ForceActivation() { OnTrackingLost(); }

private:
    void Init();
};

}  // namespace quelvaro
