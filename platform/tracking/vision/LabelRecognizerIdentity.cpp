// The recogniser's side of the identity check (IdentityCheck): where each
// label's track puts it this frame, how fast it moves and how much of it is
// in view, the frame sampled there, marking a label that looks less like
// itself than a detection must (searched for again), and dropping a label
// whose place another label has taken.
#include "platform/tracking/vision/LabelRecognizer.h"

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace vision {

namespace {

cv::Point2f through(const cv::Matx33d& h, const cv::Point2f& p) {
    const cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1.0);
    if (std::abs(v[2]) < 1e-12) return {-1e6f, -1e6f};
    return {static_cast<float>(v[0] / v[2]), static_cast<float>(v[1] / v[2])};
}

Quad cornersThrough(const cv::Matx33d& h, const Quad& q) {
    Quad out;
    for (std::size_t i = 0; i < 4; ++i) out[i] = through(h, q[i]);
    return out;
}

double areaOf(const Quad& q) {
    std::vector<cv::Point2f> poly(q.begin(), q.end());
    return std::abs(cv::contourArea(poly));
}

// Share of the smaller of two quads that the other covers.
double overlapOf(const Quad& a, const Quad& b) {
    std::vector<cv::Point2f> pa(a.begin(), a.end()), pb(b.begin(), b.end()), inter;
    if (!cv::isContourConvex(pa) || !cv::isContourConvex(pb)) return 0;
    const double smaller = std::min(areaOf(a), areaOf(b));
    return smaller > 1 ? cv::intersectConvexConvex(pa, pb, inter, true) / smaller : 0;
}

// Share of the quad inside the frame.
double inFrame(const Quad& q, cv::Size frame) {
    const double area = areaOf(q);
    if (area < 1) return 0;
    const Quad whole{cv::Point2f(0, 0), cv::Point2f(static_cast<float>(frame.width), 0),
                     cv::Point2f(static_cast<float>(frame.width), static_cast<float>(frame.height)),
                     cv::Point2f(0, static_cast<float>(frame.height))};
    return overlapOf(q, whole) * std::min(1.0, areaOf(whole) / area);
}

}  // namespace

// The label's pose this frame is the track's measurement, or, when it was
// not measured, where extended tracking will carry it. A failed check marks
// the track swapped: no measurement, and lost at once.
bool LabelRecognizer::checkIdentity(int labelIndex, Track& t) {
    const auto label = static_cast<std::size_t>(labelIndex);
    const ReferenceLabel& ref = db_.label(label);
    cv::Matx33d h = t.h;
    Quad corners = cornersThrough(t.h, ref.corners());
    cv::Point2f moved(0, 0);
    if (t.measured) {
        const cv::Point2f centre(0.5f * ref.size.width, 0.5f * ref.size.height);
        if (t.hasPrev) moved = through(t.h, centre) - through(t.hPrev, centre);
    } else {
        for (std::size_t i = 0; i < 4; ++i) {
            corners[i] = t.rawCorners[i] + t.velocity[i] * 0.85f;
            moved += 0.25f * t.velocity[i] * 0.85f;
        }
        std::vector<cv::Point2f> from(4), to(corners.begin(), corners.end());
        const Quad rc = ref.corners();
        for (std::size_t i = 0; i < 4; ++i) from[i] = rc[i];
        h = cv::Matx33d(cv::getPerspectiveTransform(from, to));
    }
    const double width = std::sqrt(std::max(1.0, areaOf(corners)) * ref.size.width / ref.size.height);
    const double motion = std::hypot(moved.x, moved.y) / width;
    if (!identity_.canJudge(label, motion, inFrame(corners, grey_.size()))) return true;
    sampleForIdentity(labelIndex, h, t.measured && onBottle(labelIndex) ? &t.pose : nullptr, width);
    const IdentityEvidence look =
        IdentityCheck::compare(db_, label, appearanceWarp_, appearanceMask_, identity_.options().flatCell);
    if (identity_.stillTheLabel(label, look)) {
        t.doubtful = look.evidence >= identity_.options().minEvidence && look.score < options_.minAppearance;
        return true;
    }
    t.measured = false;
    t.good = false;
    t.swapped = true;
    return false;
}

// The frame mapped back onto label `labelIndex` through `h` (or, on a
// bottle, unrolled from the glass where `bottlePose` puts it), at the size
// of its reference at the appearance level, into appearanceWarp_ (and which
// pixels came from inside the frame into appearanceMask_, left empty when
// all did). It is read from the level of this frame's pyramid where the
// label is one to two times that size, so one small warp does it, already
// smoothed for that scale.
void LabelRecognizer::sampleForIdentity(int labelIndex, const cv::Matx33d& h, const CylinderPose* bottlePose,
                                        double widthInFrame) {
    const auto label = static_cast<std::size_t>(labelIndex);
    const cv::Mat& target = db_.thumbnail(label);
    const int levels = static_cast<int>(pyramid_.size() / 2);  // images and their derivatives
    int frameLevel = 0;
    while (frameLevel + 1 < levels && widthInFrame / (1 << (frameLevel + 1)) >= target.cols) ++frameLevel;
    const cv::Mat& frame = frameLevel == 0 ? grey_ : pyramid_[static_cast<std::size_t>(2 * frameLevel)];
    // Pixel centres: level-l pixel x sits at 2^l x + (2^l - 1) / 2 of the
    // level below it, and likewise on the reference's pyramid.
    const double f = static_cast<double>(1 << frameLevel);
    const cv::Matx33d toFrameLevel(1 / f, 0, -0.5 * (f - 1) / f, 0, 1 / f, -0.5 * (f - 1) / f, 0, 0, 1);
    if (bottlePose) {
        const int level = db_.appearanceLevel(label);
        cylinders_[label].frameMaps(*bottlePose, intrinsics_.matrix(), target.size(), level, mapX_, mapY_);
        mapX_ = (mapX_ - 0.5 * (f - 1)) / f;  // frame pixels -> pixels of the frame's level
        mapY_ = (mapY_ - 0.5 * (f - 1)) / f;
        cv::remap(frame, appearanceWarp_, mapX_, mapY_, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
        identityOnes_.create(frame.size(), CV_8U);
        identityOnes_.setTo(255);
        cv::remap(identityOnes_, appearanceMask_, mapX_, mapY_, cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
        return;
    }
    const double r = static_cast<double>(db_.label(label).size.width) / target.cols;
    const cv::Matx33d fromTarget(r, 0, 0.5 * (r - 1), 0, r, 0.5 * (r - 1), 0, 0, 1);
    const cv::Matx33d m = toFrameLevel * h * fromTarget;  // target pixel -> frame-level pixel
    cv::warpPerspective(frame, appearanceWarp_, m, target.size(), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, cv::Scalar(0));
    bool whole = true;
    const cv::Rect2f inside(0, 0, static_cast<float>(frame.cols - 1), static_cast<float>(frame.rows - 1));
    for (const auto& p : cornersThrough(m, Quad{cv::Point2f(0, 0), cv::Point2f(static_cast<float>(target.cols - 1), 0),
                                                cv::Point2f(static_cast<float>(target.cols - 1), static_cast<float>(target.rows - 1)),
                                                cv::Point2f(0, static_cast<float>(target.rows - 1))}))
        whole = whole && inside.contains(p);
    if (whole) {
        appearanceMask_.release();
        return;
    }
    identityOnes_.create(frame.size(), CV_8U);
    identityOnes_.setTo(255);
    cv::warpPerspective(identityOnes_, appearanceMask_, m, target.size(), cv::INTER_NEAREST | cv::WARP_INVERSE_MAP,
                        cv::BORDER_CONSTANT, cv::Scalar(0));
}

// A label the detector has just confirmed: its look there starts (or
// continues) the run of scores the check measures a fall from, so a cut on
// the very next frame is caught. A label that was limited or extrapolated
// where it was found has lost its place to it: one place shows one label.
void LabelRecognizer::tookDetection(const Detection& found) {
    const auto label = static_cast<std::size_t>(found.label);
    const Track& taken = tracks_[label];
    const Quad corners = cornersThrough(taken.h, db_.label(label).corners());
    const double width = std::sqrt(std::max(1.0, areaOf(corners)) * db_.label(label).size.width / db_.label(label).size.height);
    sampleForIdentity(found.label, taken.h, onBottle(found.label) ? &taken.pose : nullptr, width);
    identity_.stillTheLabel(label, IdentityCheck::compare(db_, label, appearanceWarp_, appearanceMask_, identity_.options().flatCell));
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (i == label || t.status == TrackingStatus::NoPose || settled(t)) continue;
        const Quad other = t.measured ? cornersThrough(t.h, db_.label(i).corners()) : t.rawCorners;
        if (overlapOf(other, found.quad) < 0.3) continue;
        t.measured = false;
        t.good = false;
        t.swapped = true;
    }
}

}  // namespace vision
