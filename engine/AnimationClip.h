// A legacy animation clip: a length, a wrap mode, keyframed curves on the
// transform, active flag and UI colour of the clip's node or its descendants, and timed
// events that call an operation by name on the components of the clip's node.
#pragma once

#include <string>
#include <vector>

#include "engine/Value.h"

namespace engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct Keyframe {
    float time = 0;
    float value = 0;
};

// `path` is relative to the animated node ("" is the node itself, "Arm/Hand"
// a descendant). `property` is one of localPosition.x|y|z,
// localEulerAngles.x|y|z, localScale.x|y|z, active (0 or 1, stepped),
// color.r|g|b|a (the node's UI image, else its UI text; 0 to 1).
struct AnimationCurve {
    std::string path;
    std::string property;
    std::vector<Keyframe> keys;  // sorted by time; linear between keys
};

struct AnimationEventKey {
    float time = 0;
    std::string function;
    Value argument;  // null when the event passes nothing
};

struct AnimationClip {
    std::string name;
    float length = 0;
    WrapMode wrapMode = WrapMode::Once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEventKey> events;  // sorted by time
};

}  // namespace engine
