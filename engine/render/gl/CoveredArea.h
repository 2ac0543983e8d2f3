// The part of the target a frame's 3D draws can reach: the screen box of
// each draw's bounds, grown by a margin, gathered over the draws. Only that
// part goes through the multisampled target.
#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/render/gl/Matrix4.h"
#include "engine/render/gl/RenderTargets.h"

namespace engine::gl {

class CoveredArea {
public:
    void reset() { box_ = {1e9f, 1e9f, -1e9f, -1e9f}; }
    // The box lo..hi under `clipFromModel` on a `width` x `height` target,
    // grown by `grow` pixels; a box reaching behind the camera covers it all.
    void add(const Matrix4& clipFromModel, Vec3 lo, Vec3 hi, float grow, float width, float height);
    // The covered pixels within a `width` x `height` target; empty when x1 <= x0 or y1 <= y0.
    GlArea pixels(int width, int height) const;

private:
    std::array<float, 4> box_{1e9f, 1e9f, -1e9f, -1e9f};  // GL pixels (y up): x0, y0, x1, y1
};

}  // namespace engine::gl
