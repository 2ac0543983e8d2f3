// A picture in memory: 8-bit RGB or RGBA pixels, row-major, top row first.
// Textures, camera images, UI images and captured frames all use it; PngFile
// reads and writes it.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

enum class PixelFormat { Rgb8, Rgba8 };

struct Image {
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::Rgb8;
    std::vector<std::uint8_t> pixels;  // width * height * channels() bytes

    static Image create(int width, int height, PixelFormat format);

    int channels() const { return format == PixelFormat::Rgba8 ? 4 : 3; }
    bool empty() const { return width <= 0 || height <= 0; }
    // True when the pixel buffer holds exactly width * height * channels bytes.
    bool consistent() const;
    std::size_t rowBytes() const { return static_cast<std::size_t>(width) * channels(); }
    const std::uint8_t* row(int y) const { return pixels.data() + y * rowBytes(); }
    std::uint8_t* row(int y) { return pixels.data() + y * rowBytes(); }
    const std::uint8_t* pixel(int x, int y) const { return row(y) + x * channels(); }
};

}  // namespace engine
