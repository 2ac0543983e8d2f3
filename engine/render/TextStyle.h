// How GlRenderer::drawText sets a text inside its rectangle: size,
// colour, alignment on both axes and word wrap.
#pragma once

#include "engine/Math.h"

namespace engine {

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextStyle {
    float pixelSize = 24;  // em size in screen pixels
    Color color{1, 1, 1, 1};
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
    bool wordWrap = true;  // break lines to fit the rectangle's width
};

}  // namespace engine
