// A texture asset: an image file (a path relative to the scene file that
// declared it, made absolute at load) or a plain colour. Scene files declare
// them under "assets.textures"; renderers and UI images refer to them by name.
#pragma once

#include <string>

#include "engine/AssetCodecs.h"
#include "engine/Math.h"

namespace engine {

struct Texture {
    std::string name;
    std::string file;  // empty for a colour texture
    Color color;       // the texture's colour when there is no file (white by default)
};

// Textures are registered under the asset kind "texture".
template <>
struct ValueCodec<const Texture*> {
    static const Texture* read(const Value& v, const ValueContext& ctx) {
        return AssetPointerCodec<Texture>::read(v, ctx, kind);
    }
    static Value write(const Texture* t) { return AssetPointerCodec<Texture>::write(t); }
    static constexpr const char* kind = "texture";
};

}  // namespace engine
