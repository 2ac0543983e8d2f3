/*
 * Keeps the frame as one packed RGB byte array whose length follows the size set in resize(), and
 * fills it or copies it out as an Image.
 */
#include "engine/render/FrameBuffer.h"

#include <algorithm>
#include <cstring>

namespace engine {

// Negative sizes become 0. Bytes that survive a resize are not rearranged for the new width, so
// clear or redraw before reading.
void FrameBuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    color_.resize(count * 3);
}

void FrameBuffer::clear(Color color) {
    const std::uint8_t rgb[3] = {toByte(color.r), toByte(color.g), toByte(color.b)};
    // An empty buffer has no first row to fill.
    if (!color_.empty()) {
        // Fill the first row, then copy it down: far faster than per-pixel stores.
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
        std::uint8_t* first = color_.data();
        for (std::size_t i = 0; i < rowBytes; i += 3) {
            first[i] = rgb[0];
            first[i + 1] = rgb[1];
            first[i + 2] = rgb[2];
        }
        for (int y = 1; y < height_; ++y) std::memcpy(first + y * rowBytes, first, rowBytes);
    }
}

void FrameBuffer::copyTo(Image& out) const {
    out.width = width_;
    out.height = height_;
    out.format = PixelFormat::Rgb8;
    out.pixels.assign(color_.begin(), color_.end());
}

Image FrameBuffer::toImage() const {
    Image out;
    copyTo(out);
    return out;
}

}  // namespace engine
