/*
 * Computes the uniform scale and centring offsets with which a source covers a target.
 */
#include "engine/render/ScaleToFill.h"

#include <algorithm>

namespace engine {

ScaleToFill ScaleToFill::compute(float sourceWidth, float sourceHeight, float targetWidth, float targetHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0) return {};
    ScaleToFill fit;
    fit.scale = std::max(targetWidth / sourceWidth, targetHeight / sourceHeight);
    // Zero or negative: a width of 100 scaled by 4 on a target of 200 gives -100.
    fit.offsetX = (targetWidth - sourceWidth * fit.scale) * 0.5f;
    fit.offsetY = (targetHeight - sourceHeight * fit.scale) * 0.5f;
    return fit;
}

}  // namespace engine
