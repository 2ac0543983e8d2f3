#include "engine/MeshRenderer.h"

#include "engine/TypeRegistry.h"

namespace engine {

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
    t.base<Renderer>()
        .field("mesh", &MeshRenderer::mesh)
        .field("size", &MeshRenderer::size)
        // The shape is checked when read: a misspelt shape is a load error.
        .field("shape", &MeshRenderer::shape, [](const std::string& shape) {
            if (shape != "quad" && shape != "box") throw ValueError("expected \"quad\" or \"box\", got \"" + shape + "\"");
        });
}

}  // namespace engine
