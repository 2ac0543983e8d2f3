// A texture asset: an image file (a path relative to the scene file that
// declared it, made absolute at load), a plain colour, or words drawn in a
// font (posters, captions). Scene files declare them under "assets.textures";
// renderers and UI images refer to them by name.
#pragma once

#include <string>

#include "engine/AssetCodecs.h"
#include "engine/Math.h"

namespace engine {

struct Texture {
    std::string name;
    std::string file;  // empty for a colour or text texture
    Color color;       // a colour texture's colour; a text texture's letters (white by default)

    // A text texture: `text` (lines broken at "\n", centred) drawn into a
    // picture of `width` x `height` pixels over `background`, in the font at
    // `font` (absolute path; empty for the app's font). `fontSize` is the em
    // size in pixels; 0 fits the text to the picture.
    std::string text;
    std::string font;
    int width = 0;
    int height = 0;
    float fontSize = 0;
    Color background{0, 0, 0, 0};

    bool isText() const { return width > 0 && height > 0 && file.empty(); }
    bool isColor() const { return file.empty() && !isText(); }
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
