// An axis-aligned rectangle in screen pixels: x right, y up from the
// bottom-left corner, like the pointer coordinates.
#pragma once

#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace engine
