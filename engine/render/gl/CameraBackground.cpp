#include "engine/render/gl/CameraBackground.h"

#include <GLES3/gl3.h>

#include <bit>
#include <cstring>

#include "engine/render/ScaleToFill.h"
#include "engine/render/gl/RenderTargets.h"
#include "engine/render/gl/UiBatch.h"

namespace engine::gl {
namespace {

// `count` pixels of `Channels` bytes to RGBA with alpha opaque (the frame
// ignores it), a whole pixel read and written at a time; `lastOfImage`: the
// row ends the image, whose very last pixel has nothing after it to read.
template <int Channels>
void widenRow(const std::uint8_t* in, std::uint8_t* out, int count, bool lastOfImage) {
    constexpr std::uint32_t kOpaque = std::endian::native == std::endian::little ? 0xFF000000u : 0x000000FFu;
    const int whole = lastOfImage ? count - 1 : count;
    for (int x = 0; x < whole; ++x, in += Channels, out += 4) {
        std::uint32_t texel;
        std::memcpy(&texel, in, 4);
        texel |= kOpaque;
        std::memcpy(out, &texel, 4);
    }
    if (whole < count) {
        std::memcpy(out, in, 3);
        out[3] = 255;
    }
}

}  // namespace

CameraBackground::~CameraBackground() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void CameraBackground::draw(const Image& image, int w, int h, const RenderTargets& targets, UiBatch& ui) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.width == w && image.height == h) {
        // A picture of target size maps texel to pixel: its rows go straight
        // into the picture, bottom row first as GL counts them.
        rows_.resize(static_cast<std::size_t>(w) * h * 4);
        const bool rgba = image.format == PixelFormat::Rgba8;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w * (rgba ? 4 : 3);
            std::uint8_t* out = rows_.data() + static_cast<std::size_t>(y) * w * 4;
            if (rgba) widenRow<4>(in, out, w, false);
            else widenRow<3>(in, out, w, y == 0);
        }
        glBindTexture(GL_TEXTURE_2D, targets.picture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows_.data());
        return;
    }
    if (!texture_ || textureWidth_ != image.width || textureHeight_ != image.height) {
        if (texture_) glDeleteTextures(1, &texture_);
        glGenTextures(1, &texture_);
        glBindTexture(GL_TEXTURE_2D, texture_);
        glTexStorage2D(GL_TEXTURE_2D, 1, image.format == PixelFormat::Rgba8 ? GL_RGBA8 : GL_RGB8, image.width,
                       image.height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textureWidth_ = image.width;
        textureHeight_ = image.height;
    }
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height,
                    image.format == PixelFormat::Rgba8 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    ScaleToFill fit = ScaleToFill::compute(static_cast<float>(image.width), static_cast<float>(image.height),
                                           static_cast<float>(w), static_cast<float>(h));
    const PixelRect placed{fit.offsetX, fit.offsetY, image.width * fit.scale, image.height * fit.scale};
    // Opaque: the background replaces the clear colour, alpha ignored, nothing blended.
    ui.drawOpaque(placed, 0, 0, 1, 1, texture_);
}

}  // namespace engine::gl
