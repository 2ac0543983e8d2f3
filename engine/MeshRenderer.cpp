#include "engine/MeshRenderer.h"

#include "engine/TypeRegistry.h"

namespace engine {

namespace {
std::string shapeOf(const MeshRenderer& r) { return r.shape; }
}  // namespace

QUELVARO_COMPONENT(MeshRenderer, t) {
    t.base<Renderer>().field("mesh", &MeshRenderer::mesh).field("size", &MeshRenderer::size);
    // The shape is checked when read: a misspelt shape is a load error.
    TypeRegistry::global().add("MeshRenderer", typeid(MeshRenderer)).fields.push_back(
        {"shape", "string",
         [](Component& c, const Value& v, const ValueContext& ctx) {
             std::string s = ValueCodec<std::string>::read(v, ctx);
             if (s != "quad" && s != "box") throw ValueError("expected \"quad\" or \"box\", got " + describe(v));
             static_cast<MeshRenderer&>(c).shape = std::move(s);
         },
         [](const Component& c) { return Value(shapeOf(static_cast<const MeshRenderer&>(c))); }});
}

}  // namespace engine
