// Reads PNG files into Images and writes Images as PNG files (libpng).
// Used for textures, UI images, test pictures and captured photos. Failures
// come back as an error text naming the file and the reason; nothing throws.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // Encodes `image` as the bytes of a PNG file into `out`, for callers
    // that write the file themselves. Returns an empty string on success.
    static std::string encode(const Image& image, std::vector<std::uint8_t>& out);
};

}  // namespace engine
