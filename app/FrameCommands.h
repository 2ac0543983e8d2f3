// What the runner can ask of a world's drawn frames: writing them out as PNG
// files while the script runs (`quelvaro run --frames-out DIR`). The
// `screenshot FILE` script command is registered in FrameCommands.cpp.
#pragma once

#include <string>

namespace engine {
class World;
}

namespace app {

// From the next frame on, every `every`-th frame is drawn and written to
// DIR/frame-NNNNNN.png (the world's frame number). Makes DIR if needed.
// Returns "" or an error naming the folder.
std::string startFrameOutput(engine::World& world, const std::string& dir, int every);

}  // namespace app
