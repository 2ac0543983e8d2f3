/*
 * Turns a list of points into a curve that is read by distance travelled. The constructor walks
 * the curve once in short straight chords and keeps the running length at each sample.
 * pointAtLength() searches that table and passes the matching segment and parameter to evaluate().
 */
#include "platform/tween/CatmullRomPath.h"

#include <algorithm>

namespace tween {

using engine::Vec3;

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points) : points_(std::move(points)) {
    // Fewer than two points form no segment: the table stays empty and the length 0, which
    // pointAtLength() handles before it searches.
    if (points_.size() < 2) return;
    const int segments = static_cast<int>(points_.size()) - 1;
    lengths_.reserve(static_cast<std::size_t>(segments * kSamplesPerSegment + 1));
    lengths_.push_back(0);
    Vec3 previous = points_.front();
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            Vec3 p = evaluate(s, static_cast<float>(k) / kSamplesPerSegment);
            total_ += engine::distance(previous, p);
            lengths_.push_back(total_);
            previous = p;
        }
    }
}

Vec3 CatmullRomPath::evaluate(int segment, float u) const {
    const int last = static_cast<int>(points_.size()) - 1;
    Vec3 p1 = points_[static_cast<std::size_t>(segment)];
    Vec3 p2 = points_[static_cast<std::size_t>(segment + 1)];
    // Mirrored end points make the curve's ends sit on the first and last points.
    Vec3 p0 = segment > 0 ? points_[static_cast<std::size_t>(segment - 1)] : p1 * 2.0f - p2;
    Vec3 p3 = segment + 1 < last ? points_[static_cast<std::size_t>(segment + 2)] : p2 * 2.0f - p1;
    float u2 = u * u, u3 = u2 * u;
    return (p1 * 2.0f + (p2 - p0) * u + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * u2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * u3) *
           0.5f;
}

Vec3 CatmullRomPath::pointAtLength(float fraction) const {
    if (points_.empty()) return {};
    if (points_.size() == 1 || total_ <= 0) return fraction >= 1 ? points_.back() : points_.front();
    if (fraction <= 0) return points_.front();
    if (fraction >= 1) return points_.back();
    float target = fraction * total_;
    // Finds the first sample at or beyond the target, which therefore lies between samples i - 1
    // and i. If sample 29 is at length 10 and sample 30 at 12, a target of 11 gives within = 0.5
    // and sample = 29.5, hence segment 1 and u = 5.5 / 24.
    auto it = std::lower_bound(lengths_.begin(), lengths_.end(), target);
    std::size_t i = static_cast<std::size_t>(it - lengths_.begin());
    if (i == 0) return points_.front();
    float before = lengths_[i - 1], after = lengths_[i];
    float within = after > before ? (target - before) / (after - before) : 0;
    float sample = static_cast<float>(i - 1) + within;  // in samples from the start
    // The final sample would divide into a segment past the end; the minimum keeps it in the last
    // one, with u = 1.
    int segment = std::min(static_cast<int>(sample) / kSamplesPerSegment, static_cast<int>(points_.size()) - 2);
    float u = (sample - static_cast<float>(segment * kSamplesPerSegment)) / kSamplesPerSegment;
    return evaluate(segment, std::clamp(u, 0.0f, 1.0f));
}

}  // namespace tween
