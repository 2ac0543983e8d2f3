// Plays a throw sound and an impact sound as one-shots on the audio source of
// its node, from the animation events `ThrowEvent` and `ImpactEvent`.
#pragma once

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace quelvaro {

class AnimationEventSound : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AnimationEventSound>& type);
    const engine::AudioClip* throwAudioClip = nullptr;
    const engine::AudioClip* impactAudioClip = nullptr;

    void awake() override;
    void ThrowEvent();
    void ImpactEvent();

private:
    engine::Ref<engine::AudioSource> audioSourceComponent;
};

}  // namespace quelvaro
