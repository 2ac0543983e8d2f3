#include "engine/render/FrameBuffer.h"

#include <algorithm>
#include <limits>

namespace engine {

void FrameBuffer::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    color_.resize(count * 3);
    depth_.resize(count);
}

void FrameBuffer::clear(Color color) {
    const std::uint8_t rgb[3] = {toByte(color.r), toByte(color.g), toByte(color.b)};
    for (std::size_t i = 0; i < color_.size(); i += 3) {
        color_[i] = rgb[0];
        color_[i + 1] = rgb[1];
        color_[i + 2] = rgb[2];
    }
    clearDepth();
}

void FrameBuffer::clearDepth() {
    std::fill(depth_.begin(), depth_.end(), std::numeric_limits<float>::infinity());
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
