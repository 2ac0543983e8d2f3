// The animation events that the hub relay of the show can raise: Goal raises
// OnGoal, BeginCelebration raises OnBeginCelebration.
#pragma once

#include <cstdint>

namespace quelvaro {

enum class SceneEventName : std::int32_t {
    Goal = 0,
    BeginCelebration = 1,
};

}  // namespace quelvaro
