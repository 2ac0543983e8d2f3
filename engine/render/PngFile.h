// Reads PNG files into Images and writes Images as PNG files (libpng).
// Used for textures, UI images, test pictures and captured photos. Failures
// come back as an error text naming the file and the reason; nothing throws.
#pragma once

#include <string>

#include "engine/render/Image.h"

namespace engine {

class PngFile {
public:
    // Loads `path` into `out` as Rgba8 when the file has transparency, else
    // Rgb8. Returns an empty string on success, else the error text (and
    // leaves `out` empty).
    static std::string load(const std::string& path, Image& out);
    // Writes `image` to `path`. Returns an empty string on success.
    static std::string save(const std::string& path, const Image& image);
};

}  // namespace engine
