/*
 * Allocates zero-filled pixel buffers and checks that a buffer still matches its picture's
 * dimensions and format.
 */
#include "engine/render/Image.h"

#include <algorithm>

namespace engine {

Image Image::create(int width, int height, PixelFormat format) {
    Image image;
    image.width = std::max(width, 0);
    image.height = std::max(height, 0);
    image.format = format;
    // channels() reads the format, so the format has to be assigned before this.
    image.pixels.assign(static_cast<std::size_t>(image.width) * image.height * image.channels(), 0);
    return image;
}

bool Image::consistent() const {
    if (width < 0 || height < 0) return false;
    return pixels.size() == static_cast<std::size_t>(width) * height * channels();
}

}  // namespace engine
