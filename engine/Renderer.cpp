#include "engine/Renderer.h"

#include "engine/TypeRegistry.h"

namespace engine {

Material* Renderer::material() {
    if (!own_) own_ = std::make_unique<Material>(sharedMaterial);
    return own_.get();
}

void Renderer::describe(TypeBuilder<Renderer>& t) {
    // What is drawn: the renderer's own material once a component asked for
    // it (a fade changes that copy), else the shared one.
    t.field("sharedMaterial", &Renderer::sharedMaterial)
        .readOnly("material", [](const Renderer& r) { return r.drawnMaterial(); });
}

}  // namespace engine
