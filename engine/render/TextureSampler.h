// Texel lookup for the 3D and 2D drawing paths: clamp-to-edge addressing,
// nearest or bilinear filtering, results as 8-bit RGBA. Texture coordinates
// follow the usual mesh convention: u left to right, v bottom to top (v = 1
// is the image's top row).
#pragma once

#include <algorithm>
#include <bit>
#include <cstring>
#include <cstdint>

#include "engine/render/Image.h"

namespace engine {

enum class TextureFilter { Nearest, Bilinear };

struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

// Channels: 3 or 4. Bilinear: filtering mode, chosen at compile time so the
// per-pixel loops carry no branches on it.
template <int Channels, bool Bilinear>
struct TextureSampler {
    const std::uint8_t* data;
    int width;
    int height;
    std::size_t rowBytes;

    explicit TextureSampler(const Image& image)
        : data(image.pixels.data()), width(image.width), height(image.height), rowBytes(image.rowBytes()) {}

    // Image-space lookup: x in [0, width), y in [0, height), top row first,
    // pixel centres at +0.5.
    [[gnu::always_inline]] Rgba8 sampleImage(float x, float y) const {
        // Clamping first keeps the integer conversions defined for any input.
        x = std::clamp(x, -1.0f, width + 1.0f);
        y = std::clamp(y, -1.0f, height + 1.0f);
        if constexpr (!Bilinear) {
            int ix = std::clamp(static_cast<int>(x), 0, width - 1);
            int iy = std::clamp(static_cast<int>(y), 0, height - 1);
            return fetch(ix, iy);
        } else {
            // 8 fractional bits; the +256 bias keeps values positive so the
            // shift floors.
            const int fx = static_cast<int>(x * 256.0f) - 128 + 256;
            const int fy = static_cast<int>(y * 256.0f) - 128 + 256;
            const int tx = fx & 255, ty = fy & 255;
            const int x0 = (fx >> 8) - 1, y0 = (fy >> 8) - 1;
            const int x1 = std::clamp(x0 + 1, 0, width - 1), y1 = std::clamp(y0 + 1, 0, height - 1);
            const int cx0 = std::clamp(x0, 0, width - 1), cy0 = std::clamp(y0, 0, height - 1);
            const std::uint8_t* p00 = data + cy0 * rowBytes + cx0 * Channels;
            const std::uint8_t* p10 = data + cy0 * rowBytes + x1 * Channels;
            const std::uint8_t* p01 = data + y1 * rowBytes + cx0 * Channels;
            const std::uint8_t* p11 = data + y1 * rowBytes + x1 * Channels;
            const std::uint32_t top = lerpPacked(packed(p00), packed(p10), static_cast<std::uint32_t>(tx));
            const std::uint32_t bottom = lerpPacked(packed(p01), packed(p11), static_cast<std::uint32_t>(tx));
            const std::uint32_t mixed = lerpPacked(top, bottom, static_cast<std::uint32_t>(ty));
            return {static_cast<std::uint8_t>(mixed), static_cast<std::uint8_t>(mixed >> 8),
                    static_cast<std::uint8_t>(mixed >> 16), static_cast<std::uint8_t>(mixed >> 24)};
        }
    }

    [[gnu::always_inline]] Rgba8 sampleUv(float u, float v) const { return sampleImage(u * width, (1.0f - v) * height); }

    // One texel as 0xAABBGGRR.
    static std::uint32_t packed(const std::uint8_t* p) {
        if constexpr (Channels == 4 && std::endian::native == std::endian::little) {
            std::uint32_t value;
            std::memcpy(&value, p, 4);
            return value;
        }
        const std::uint32_t alpha = Channels == 4 ? p[3] : 255u;
        return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
               (alpha << 24);
    }
    // Blends all four channels at once, two per multiply (weight of b: 0..255).
    static std::uint32_t lerpPacked(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
        const std::uint32_t keep = 256 - weight;
        const std::uint32_t redBlue = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * weight) >> 8) & 0x00FF00FFu;
        const std::uint32_t greenAlpha = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * weight) &
                                         0xFF00FF00u;
        return redBlue | greenAlpha;
    }

    Rgba8 fetch(int x, int y) const {
        const std::uint8_t* p = data + y * rowBytes + x * Channels;
        if constexpr (Channels == 4) return {p[0], p[1], p[2], p[3]};
        else return {p[0], p[1], p[2], 255};
    }
};

// Multiplies two 8-bit channels as fractions of 255.
inline std::uint8_t multiply255(int a, int b) {
    int t = a * b + 128;
    return static_cast<std::uint8_t>((t + (t >> 8)) >> 8);
}

// Writes `src` over the RGB pixel at `dst` with src.a as opacity.
inline void blendOver(std::uint8_t* dst, Rgba8 src) {
    if (src.a == 255) {
        dst[0] = src.r;
        dst[1] = src.g;
        dst[2] = src.b;
        return;
    }
    int a = src.a + (src.a >> 7);  // 0..256
    dst[0] = static_cast<std::uint8_t>(dst[0] + (((src.r - dst[0]) * a) >> 8));
    dst[1] = static_cast<std::uint8_t>(dst[1] + (((src.g - dst[1]) * a) >> 8));
    dst[2] = static_cast<std::uint8_t>(dst[2] + (((src.b - dst[2]) * a) >> 8));
}

}  // namespace engine
