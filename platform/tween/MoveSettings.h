// What one move of the tween service is asked to do: where to (a point or a
// path), in which space, how long, with which easing and orientation, and
// which operations to call by name when it starts and when it completes.
// Filled by the components that move nodes; read by TweenService.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Value.h"
#include "platform/tween/Ease.h"

namespace tween {

enum class Space {
    World,  // targets are world positions
    Local,  // targets are in the coordinates of the moved node's parent
};

// The axis a node may turn about when it faces its direction of travel.
enum class LookAxis {
    All,  // turn freely to face the direction of travel
    Y,    // turn about the vertical axis only
};

// An operation called by name on every component of the recipient that has it.
struct Callback {
    std::string operation;        // empty: no callback
    engine::Value argument;       // null: the operation takes no argument
    engine::Ref<engine::Node> recipient;  // empty: the moved node itself
    bool set() const { return !operation.empty(); }
};

struct MoveSettings {
    std::string name;               // for stopping by name and in log lines
    std::vector<engine::Vec3> path; // one point: a move to it; more: a path through them
    bool moveToPath = false;        // a path move starts from the node's current position
    Space space = Space::World;
    double duration = 1;            // seconds for the whole move
    double delay = 0;               // seconds before it starts moving
    Ease ease = kDefaultEase;
    bool orientToPath = false;      // face the direction of travel
    double lookTime = 0;            // seconds to turn towards it (0: at once)
    LookAxis lookAxis = LookAxis::All;
    bool ignoreTimeScale = false;   // count real time instead of scaled time
    Callback onStart;
    Callback onComplete;
};

}  // namespace tween
