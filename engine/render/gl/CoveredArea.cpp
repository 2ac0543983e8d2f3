/*
 * Projects the eight corners of each box to the target and keeps one running rectangle in box_,
 * which pixels() rounds outward and clamps to whole pixels.
 */
#include "engine/render/gl/CoveredArea.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

void CoveredArea::add(const Matrix4& m, Vec3 lo, Vec3 hi, float grow, float w, float h) {
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick hi or lo for x, y and z: i = 5 gives hi.x, lo.y, hi.z.
        const Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        float clip[4];
        for (int r = 0; r < 4; ++r) clip[r] = m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
        if (clip[3] < 1e-4f) {  // reaches behind the camera: it may cover anything
            box_ = {0, 0, w, h};
            return;
        }
        const float x = (clip[0] / clip[3] * 0.5f + 0.5f) * w, y = (clip[1] / clip[3] * 0.5f + 0.5f) * h;
        box_ = {std::min(box_[0], x - grow), std::min(box_[1], y - grow), std::max(box_[2], x + grow),
                std::max(box_[3], y + grow)};
    }
}

GlArea CoveredArea::pixels(int w, int h) const {
    // After reset() with nothing added, 1e9 clamps to w and -1e9 to 0, so x0 = w and x1 = 0: an
    // empty area.
    return {std::clamp(static_cast<int>(std::floor(box_[0])), 0, w),
            std::clamp(static_cast<int>(std::floor(box_[1])), 0, h),
            std::clamp(static_cast<int>(std::ceil(box_[2])), 0, w),
            std::clamp(static_cast<int>(std::ceil(box_[3])), 0, h)};
}

}  // namespace engine::gl
