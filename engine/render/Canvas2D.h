// Screen-space drawing onto a FrameBuffer: filled rectangles, scaled images
// (bilinear, tinted) and glyph coverage masks, all alpha-blended and clipped
// to the screen. A pixel belongs to a rectangle when its centre lies inside.
// The depth buffer is left alone. FrameRenderer calls it for the background
// and the UI.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

namespace engine {

class Canvas2D {
public:
    void fillRect(FrameBuffer& target, PixelRect rect, Color color) const;
    // Stretches `image` over `rect`. Opaque: writes the tinted colour and
    // ignores alpha (the camera background); otherwise blends by texel alpha
    // times tint alpha.
    void drawImage(FrameBuffer& target, PixelRect rect, const Image& image, Color tint, bool opaque);
    // Blends `color` through an 8-bit coverage mask placed with its top-left
    // pixel at (x, y).
    void drawCoverage(FrameBuffer& target, int x, int y, const std::uint8_t* mask, int width, int height,
                      Color color) const;

private:
    struct Tap {
        int first, second;  // texel columns (or rows), clamped to the image
        int weight;         // of `second`, 0..256
    };
    template <int Channels>
    void blit(FrameBuffer& target, int x0, int x1, int y0, int y1, const Image& image, Color tint, bool opaque);

    std::vector<Tap> columns_;  // kept between calls: no allocation per frame
    std::vector<Tap> rows_;
    std::vector<std::uint32_t> mixedRow_;  // one source row, blended vertically
};

}  // namespace engine
