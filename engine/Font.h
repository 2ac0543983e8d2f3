// A font asset: a TrueType/OpenType file (a path relative to the scene file
// that declared it, made absolute at load). Scene files declare them under
// "assets.fonts"; text labels name the one they are set in.
#pragma once

#include <string>

#include "engine/AssetCodecs.h"

namespace engine {

struct Font {
    std::string name;
    std::string file;
};

// Fonts are registered under the asset kind "font".
template <>
struct ValueCodec<const Font*> {
    static const Font* read(const Value& v, const ValueContext& ctx) { return AssetPointerCodec<Font>::read(v, ctx, kind); }
    static Value write(const Font* f) { return AssetPointerCodec<Font>::write(f); }
    static constexpr const char* kind = "font";
};

}  // namespace engine
