// Legacy animation: a set of clips by name on one node, of which play(name)
// starts one and stops the others. The world's animation system advances the
// playing clips with scaled time; curves move the node and its descendants,
// events call operations by name on the components of the node. Scene files
// fill `clip`, `clips`, `playAutomatically`; app components play and rewind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/AnimatedComponent.h"
#include "engine/ClipPlayback.h"

namespace engine {

class Animation : public AnimatedComponent {
public:
    static void describe(TypeBuilder<Animation>& type);
    Animation() : AnimatedComponent(Pass::Legacy) {}

    const AnimationClip* clip = nullptr;          // the default clip
    std::vector<const AnimationClip*> clips;      // every clip it holds (the default one included or not)
    bool playAutomatically = true;                // plays the default clip when enabled
    float speed = 1;                              // multiplies the time step of every clip

    bool play();                                  // the default clip
    bool play(const std::string& name);           // stops the others; unknown name: nothing, false
    void stop();                                  // stops all and rewinds them
    void stop(const std::string& name);
    void rewind();                                // every clip back to its start
    void rewind(const std::string& name);
    bool isPlaying() const;
    bool isPlaying(const std::string& name) const;
    const AnimationClip* getClip(const std::string& name) const;
    float time(const std::string& name) const;    // 0 for an unknown name
    void setTime(const std::string& name, float t);

    void onEnable() override;
    // Disabled, or its node gone inactive in the hierarchy: every clip stops
    // (and rewinds), so a node shown again starts its clips fresh.
    void onDisable() override;

    // Animation stage: advances the playing clips by dt scaled seconds.
    void advance(double dt) override;

private:
    ClipPlayback* state(const std::string& name);
    const ClipPlayback* state(const std::string& name) const;
    void syncStates() const;  // rebuilds the states when `clip` or `clips` changed

    mutable std::vector<ClipPlayback> states_;
    mutable std::vector<const AnimationClip*> builtFrom_;  // clip, then clips, as of the last build
    std::vector<std::uint32_t> stepGenerations_;  // reused by advance()
    mutable bool stepping_ = false;
};

}  // namespace engine
