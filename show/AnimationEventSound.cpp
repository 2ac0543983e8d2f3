/*
 * The audio source is looked up once in awake and kept, and both event methods play their clip
 * through that reference. They test it again because switching the component off does not prevent
 * a direct call to its methods.
 */
#include "show/AnimationEventSound.h"

#include "engine/Node.h"
#include "engine/TypeRegistry.h"

namespace quelvaro {

void AnimationEventSound::awake() {
    // A source added to the node after this point is not picked up.
    audioSourceComponent = node().getComponent<engine::AudioSource>();
    // Without a source there is nothing to play through: switch off.
    if (!audioSourceComponent) setEnabled(false);
}

void AnimationEventSound::ThrowEvent() {
    if (audioSourceComponent) audioSourceComponent->playOneShot(throwAudioClip);
}

void AnimationEventSound::ImpactEvent() {
    if (audioSourceComponent) audioSourceComponent->playOneShot(impactAudioClip);
}

void AnimationEventSound::describe(engine::TypeBuilder<AnimationEventSound>& t) {
    t.field("throwAudioClip", &AnimationEventSound::throwAudioClip)
        .field("impactAudioClip", &AnimationEventSound::impactAudioClip)
        .op("ThrowEvent", &AnimationEventSound::ThrowEvent)
        .op("ImpactEvent", &AnimationEventSound::ImpactEvent);
}

}  // namespace quelvaro
