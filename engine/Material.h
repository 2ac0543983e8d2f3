// Surface settings of a renderer: a colour and an optional main texture.
// Plain data, copied freely; a renderer's own copy is made by
// Renderer::material(). Scene files write {"color": C, "mainTexture": "name"}.
#pragma once

#include "engine/Math.h"
#include "engine/ValueCodec.h"

namespace engine {

struct Texture;

struct Material {
    Color color{1, 1, 1, 1};
    const Texture* mainTexture = nullptr;
};

template <>
struct ValueCodec<Material> {
    static Material read(const Value& v, const ValueContext& ctx);
    static Value write(const Material& m);
    static constexpr const char* kind = "material";
};

}  // namespace engine
