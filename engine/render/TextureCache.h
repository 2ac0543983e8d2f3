// Pictures of texture assets, loaded from their PNG files once and kept by
// file path. A file that cannot be read is reported once through the error
// handler and then drawn as the plain colour. SceneRenderer asks it for the
// textures of renderers and UI images.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include "engine/Math.h"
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

private:
    struct Entry {
        Image image;
        bool ok = false;
    };
    std::unordered_map<std::string, Entry> byFile_;
    ErrorHandler onError_;
};

}  // namespace engine
