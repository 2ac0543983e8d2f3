// Whether a scene's image file can be drawn, checked when the scene loads
// (as a mesh's file is) rather than when the texture is first drawn: a
// file that is no PNG image is a scene error, not a log line mid-run.
#pragma once

#include <string>

namespace engine {

// Empty text when `path` begins as a PNG image of a size the renderer takes
// (1 to 16384 pixels a side), else why not ("is not a PNG image", ...).
std::string checkPngImageFile(const std::string& path);

}  // namespace engine
