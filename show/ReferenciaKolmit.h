// Kolmit's knocking: the animation event `KnockKnock` plays the audio source
// of its node three times, 0.3 seconds of game time apart.
#pragma once

#include "engine/AudioSource.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace quelvaro {

class ReferenciaKolmit : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ReferenciaKolmit>& type);
    void awake() override;
    void KnockKnock();
    engine::Routine PlayAudio();

private:
    engine::Ref<engine::Node> kolmitTransform;  // kept for the scene; unused
    engine::Ref<engine::AudioSource> kolmitAudioSource;
};

}  // namespace quelvaro
