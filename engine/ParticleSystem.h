// A particle effect on a node. No particles are simulated on this machine:
// the effect plays for `duration` seconds of scaled time (for ever with
// `loop`) and reports isPlaying() meanwhile; the frame renderer may draw it.
// Playing and stopping reach the effects of descendants too by default.
#pragma once

#include "engine/Component.h"

namespace engine {

class ParticleSystem : public Component {
public:
    static void describe(TypeBuilder<ParticleSystem>& type);
    float duration = 1;
    bool loop = false;
    bool playOnAwake = true;  // plays when enabled

    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    bool isPlaying() const;
    float time() const;  // seconds since it started

    void onEnable() override;
    void onDisable() override;

private:
    void playSelf();
    void stopSelf() { playing_ = false; }
    double now() const;

    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace engine
