// Draws a text texture's words into a picture: its lines centred on the
// background, at its font size or, when that is 0, at the largest size that
// fits. TextureCache makes the pictures of text textures with it, so posters
// and captions in the scene carry readable words.
#pragma once

#include "engine/render/FontRenderer.h"
#include "engine/render/Image.h"

namespace engine {

struct Texture;

class TextPicture {
public:
    // An Rgba8 picture of texture.width x texture.height. `font` must be ready.
    static Image draw(const Texture& texture, FontRenderer& font);
    // The em size used for `texture` (its fontSize, or the fitted size).
    static int pixelSize(const Texture& texture, FontRenderer& font);
};

}  // namespace engine
