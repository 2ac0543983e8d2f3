// Texel lookup for the 3D and 2D drawing paths: clamp-to-edge addressing,
// nearest or bilinear filtering, results as 8-bit RGBA. Texture coordinates
// follow the usual mesh convention: u left to right, v bottom to top (v = 1
// is the image's top row).
#pragma once

#include <algorithm>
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
    Rgba8 sampleImage(float x, float y) const {
        if constexpr (!Bilinear) {
            int ix = std::clamp(static_cast<int>(x), 0, width - 1);
            int iy = std::clamp(static_cast<int>(y), 0, height - 1);
            return fetch(ix, iy);
        } else {
            float fx = x - 0.5f, fy = y - 0.5f;
            float floorX = fx < 0 ? -1.0f : static_cast<float>(static_cast<int>(fx));
            float floorY = fy < 0 ? -1.0f : static_cast<float>(static_cast<int>(fy));
            int x0 = static_cast<int>(floorX), y0 = static_cast<int>(floorY);
            int tx = static_cast<int>((fx - floorX) * 256.0f);
            int ty = static_cast<int>((fy - floorY) * 256.0f);
            int x1 = std::clamp(x0 + 1, 0, width - 1), y1 = std::clamp(y0 + 1, 0, height - 1);
            x0 = std::clamp(x0, 0, width - 1);
            y0 = std::clamp(y0, 0, height - 1);
            const std::uint8_t* p00 = data + y0 * rowBytes + x0 * Channels;
            const std::uint8_t* p10 = data + y0 * rowBytes + x1 * Channels;
            const std::uint8_t* p01 = data + y1 * rowBytes + x0 * Channels;
            const std::uint8_t* p11 = data + y1 * rowBytes + x1 * Channels;
            std::uint8_t out[4] = {0, 0, 0, 255};
            for (int c = 0; c < Channels; ++c) {
                int top = p00[c] * 256 + (p10[c] - p00[c]) * tx;
                int bottom = p01[c] * 256 + (p11[c] - p01[c]) * tx;
                out[c] = static_cast<std::uint8_t>((top * 256 + (bottom - top) * ty + 32768) >> 16);
            }
            return {out[0], out[1], out[2], out[3]};
        }
    }

    Rgba8 sampleUv(float u, float v) const { return sampleImage(u * width, (1.0f - v) * height); }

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
