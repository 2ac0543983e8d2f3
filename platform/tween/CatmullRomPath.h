// A smooth curve through every point of a path (uniform Catmull-Rom, with
// the end points mirrored so the curve starts and ends on them), sampled by
// length so that a move along it can keep a constant speed. Built once when
// a path move starts; evaluating it allocates nothing.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace tween {

class CatmullRomPath {
public:
    CatmullRomPath() = default;
    explicit CatmullRomPath(std::vector<engine::Vec3> points);

    // The point at `fraction` (0..1) of the curve's length.
    engine::Vec3 pointAtLength(float fraction) const;
    float length() const { return total_; }
    const std::vector<engine::Vec3>& points() const { return points_; }

private:
    engine::Vec3 evaluate(int segment, float u) const;

    static constexpr int kSamplesPerSegment = 24;
    std::vector<engine::Vec3> points_;
    std::vector<float> lengths_;  // cumulative length at each sample
    float total_ = 0;
};

}  // namespace tween
