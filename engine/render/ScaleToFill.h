// How a source picture is placed to fill a target area without distortion:
// scaled by the larger of the two ratios, centred, the overflow cropped.
// GlRenderer places the camera image with it; PinholeCamera uses the same
// mapping so 3D content stays registered with that background.
#pragma once

namespace engine {

struct ScaleToFill {
    float scale = 1;    // target pixels per source pixel
    float offsetX = 0;  // target position of the source's left edge
    float offsetY = 0;  // target position of the source's top edge

    static ScaleToFill compute(float sourceWidth, float sourceHeight, float targetWidth, float targetHeight);
};

}  // namespace engine
