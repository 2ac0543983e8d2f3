// A renderer of a built-in mesh: a quad (in the node's x-y plane, facing -z)
// or a box, of `size` in local units, centred on the node. The frame renderer
// reads shape, size, the drawn material, the node's layer and world pose.
#pragma once

#include <string>

#include "engine/Math.h"
#include "engine/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::string shape = "quad";  // "quad" or "box"
    Vec3 size{1, 1, 1};

    bool isBox() const { return shape == "box"; }
};

}  // namespace engine
