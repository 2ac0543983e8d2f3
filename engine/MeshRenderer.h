// A renderer of a mesh: a glTF mesh asset when `mesh` is set (drawn in the
// node's space as the file made it), otherwise a built-in shape: a quad (in
// the node's x-y plane, facing -z) or a box, of `size` in local units,
// centred on the node. The frame renderer reads mesh, shape, size, the drawn
// material, the node's layer and world pose.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    static void describe(TypeBuilder<MeshRenderer>& type);
    const Mesh* mesh = nullptr;  // a glTF mesh asset; null draws the built-in shape
    std::string shape = "quad";  // "quad" or "box"
    Vec3 size{1, 1, 1};          // of the built-in shape

    bool isBox() const { return !mesh && shape == "box"; }
    bool isQuad() const { return !mesh && shape != "box"; }
};

}  // namespace engine
