// The drawn frame: RGB8 colour, top row first. GlRenderer reads each frame
// back into it; photo capture, frame output and video read pixels().
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Image.h"

namespace engine {

class FrameBuffer {
public:
    FrameBuffer() = default;
    FrameBuffer(int width, int height) { resize(width, height); }

    // Changes the size; buffers keep their capacity so going back costs nothing.
    void resize(int width, int height);
    void clear(Color color);

    int width() const { return width_; }
    int height() const { return height_; }
    // Tightly packed RGB, width * height * 3 bytes, top row first.
    std::span<const std::uint8_t> pixels() const { return color_; }
    std::span<std::uint8_t> pixels() { return color_; }

    const std::uint8_t* pixel(int x, int y) const { return color_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3; }
    // Copies the colour into `out` as an Rgb8 image (reusing its buffer).
    void copyTo(Image& out) const;
    Image toImage() const;

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> color_;
};

// Colour channel in 0..1 to a byte, rounded, clamped.
inline std::uint8_t toByte(float channel) {
    float c = channel * 255.0f + 0.5f;
    return static_cast<std::uint8_t>(c <= 0 ? 0 : (c >= 255 ? 255 : c));
}

}  // namespace engine
