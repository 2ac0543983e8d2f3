// A rectangle in screen pixels: x right, y down, origin at the top-left
// corner of the screen. Used by the 2D drawing calls of GlRenderer.
#pragma once

namespace engine {

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

}  // namespace engine
