// The meshes every renderer has without a file: the quad (1 x 1 in the x-y
// plane, facing -z, both sides) that pictures and captions are drawn on, and
// the box (1 x 1 x 1). Made once per renderer.
#pragma once

#include <memory>

#include "engine/Mesh.h"

namespace engine::gl {

// Texture upright seen from the front (v = 0 at the picture's top row, as in glTF).
std::shared_ptr<const MeshData> makeBuiltinQuad();
// Each face showing the whole texture upright (top and bottom read from the front edge).
std::shared_ptr<const MeshData> makeBuiltinBox();

}  // namespace engine::gl
