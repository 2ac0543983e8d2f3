// Turns the screen as the phone's system does: the requested screen
// orientation (portrait, landscape, or auto-rotation following the device
// within the autorotate flags) decides whether the screen is tall or wide.
// The runner applies it before every frame, in scripted and live runs alike.
#pragma once

namespace engine {
class World;
}

namespace app {

class ScreenRotation {
public:
    // Swaps the screen's width and height when the shown orientation changes.
    // Returns whether it did.
    static bool apply(engine::World& world);
};

}  // namespace app
