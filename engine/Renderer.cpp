#include "engine/Renderer.h"

#include "engine/TypeRegistry.h"

namespace engine {

Material* Renderer::material() {
    if (!own_) own_ = std::make_unique<Material>(sharedMaterial);
    return own_.get();
}

void Renderer::describe(TypeBuilder<Renderer>& t) { t.field("sharedMaterial", &Renderer::sharedMaterial); }

}  // namespace engine
