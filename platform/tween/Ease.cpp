/*
 * Maps a time fraction through one formula per curve, with both ends pinned first so that rounding
 * cannot miss 0 or 1.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace tween {

float applyEase(Ease ease, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        // The halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(std::numbers::pi_v<float> * t));
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
    }
    return t;
}

}  // namespace tween
