// The play head of one animation clip on one animated node: time, wrap mode,
// curve targets. A step advances the head, applies the sampled pose and fires
// the events it crossed, in time order. Shared by Animation and Animator.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/AnimationClip.h"
#include "engine/Math.h"
#include "engine/Object.h"

namespace engine {

class Component;
class Node;

class ClipPlayback {
public:
    explicit ClipPlayback(const AnimationClip* clip) : clip_(clip) {}

    const AnimationClip* clip() const { return clip_; }
    // Puts another clip on this head, stopped at 0.
    void reset(const AnimationClip* clip);
    bool playing() const { return playing_; }
    float time() const { return static_cast<float>(time_); }

    // Starts playing; a stopped clip starts from 0, a playing one goes on.
    void play();
    // Plays from 0 whatever the state was.
    void restart();
    // Stops and rewinds.
    void stop();
    // Back to 0; a playing clip keeps playing and fires its events at 0 again.
    void rewind();
    void setTime(float t);

    // Changes on every play from rest, stop, rewind and setTime: a step that
    // sees it change while firing events ends its walk.
    std::uint32_t generation() const { return generation_; }

    // Advances by `dt` seconds of clip time, applies the pose to `root` (and
    // its descendants by path), then fires crossed events on `owner`'s node.
    void step(Component& owner, Node& root, double dt);

private:
    struct Channel {  // one curve and the node it drives
        const AnimationCurve* curve;
        Ref<Node> target;
        int property;
    };
    void resolve(Node& root);
    void applyPose(Node& root, double t);
    // Fires events with from < t <= to (from <= t when inclusiveFrom), ascending;
    // false when the walk must end (the clip was stopped, the node deactivated).
    bool fireForward(Component& owner, double from, double to, bool inclusiveFrom);
    // Fires events with to <= t < from, descending (the backward half of ping-pong).
    bool fireBackward(Component& owner, double from, double to);
    bool fireOne(Component& owner, std::uint32_t generationBefore, std::size_t index);

    const AnimationClip* clip_;
    std::vector<Channel> channels_;
    const Node* resolvedFor_ = nullptr;
    double time_ = 0;    // clip time of the head (ping-pong: the unfolded head)
    bool playing_ = false;
    bool fresh_ = true;  // events at the current time have not fired yet
    std::uint32_t generation_ = 0;
};

// Calls the operation named by `event` on every component of `owner`'s node
// that has one (the argument passed when the operation takes one); each call
// guarded; "no receiver" is one error line.
void fireAnimationEvent(Component& owner, const AnimationEventKey& event);

}  // namespace engine
