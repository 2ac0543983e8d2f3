// Pictures of texture assets: PNG files loaded once and kept by file path,
// text textures drawn once and kept by what they show. A file (or a text's
// font) that cannot be read is reported once through the error handler and
// then drawn as the plain colour. SceneRenderer asks it for the textures of
// renderers and UI images.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/Math.h"
#include "engine/render/FontRenderer.h"
#include "engine/render/Image.h"

namespace engine {

struct Texture;

class TextureCache {
public:
    using ErrorHandler = std::function<void(const std::string&)>;
    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

    // The texture's picture, or nullptr for a colour texture, a missing
    // texture or a file that could not be read.
    const Image* image(const Texture* texture);
    // What multiplies the picture: the colour of a colour texture, else white.
    static Color tint(const Texture* texture);
    // The font file at `path`, opened once (not ready() when it cannot be read).
    FontRenderer* font(const std::string& path);

private:
    struct Entry {
        Image image;
        bool ok = false;
    };
    Entry loadFile(const Texture& texture);
    Entry drawText(const Texture& texture);

    std::unordered_map<std::string, Entry> byKey_;  // file path, or a text texture's contents
    std::unordered_map<std::string, std::unique_ptr<FontRenderer>> fonts_;
    ErrorHandler onError_;
};

}  // namespace engine
