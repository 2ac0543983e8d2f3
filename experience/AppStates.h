// The vocabulary of experience states that the controller holds (it starts
// at NothingRunning; the controller's decisions read its flags instead).
#pragma once

#include <cstdint>

namespace quelvaro {

enum class AppStates : std::int32_t {
    NothingRunning = 0,
    MorvenaActiveAndRunning = 1,
    MorvenaActiveAndPaused = 2,
    LunaroActiveAndRunning = 3,
    LunaroActiveAndPaused = 4,
};

}  // namespace quelvaro
