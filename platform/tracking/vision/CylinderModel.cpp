/*
 * Maps between the pixels of a flat reference image and a camera frame for a label bent round a
 * cylinder. Going forward, a pixel becomes an angle round the glass, then a 3D point, then a frame
 * pixel; going back, a ray through a frame pixel is cut with the cylinder and the angle unrolled
 * into a reference pixel. The pose fit uses the forward mapping's 3D points and leaves the
 * caller's pose alone until a new one is accepted. Everything that bends the label divides by the
 * radius, so a model must be valid() before it is used.
 */
#include "platform/tracking/vision/CylinderModel.h"

#include "platform/tracking/vision/LabelDatabase.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

namespace {

// Parts of the label whose surface is turned further from the camera than
// this (cosine between the surface's normal and the line of sight) are taken
// as out of sight: there the label is too foreshortened to measure.
constexpr double kMinFacing = 0.12;

// Where a ray misses the bottle: far off the label, so that what is
// interpolated next to it falls off the label too.
constexpr float kOff = -1e5f;

cv::Matx33d rotation(const CylinderPose& p) {
    cv::Matx33d r;
    cv::Rodrigues(p.rvec, r);
    return r;
}

}  // namespace

// A label that is not on a bottle gets radius 0, which is what makes valid() false. The max keeps
// an empty reference from dividing by zero.
CylinderModel::CylinderModel(const ReferenceLabel& label)
    : radius_(label.onBottle() ? 0.5 * label.diameterMetres : 0.0),
      perPixel_(label.widthMetres / std::max(1, label.size.width)),
      size_(label.size) {}

// The distance from the label's middle is an arc length, so dividing by the radius gives the
// angle. With a radius of 0.04 m and 0.0001 m per pixel, the right edge of an 800-pixel label is
// 0.04 m along, or 1 radian: x = 0.0337, z = 0.0184.
cv::Point3f CylinderModel::point(cv::Point2f p) const {
    const double s = (p.x - 0.5 * size_.width) * perPixel_;
    const double y = (p.y - 0.5 * size_.height) * perPixel_;
    const double a = s / radius_;
    return {static_cast<float>(radius_ * std::sin(a)), static_cast<float>(y), static_cast<float>(radius_ * (1 - std::cos(a)))};
}

void CylinderModel::points(const std::vector<cv::Point2f>& pixels, std::vector<cv::Point3f>& out) const {
    out.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) out[i] = point(pixels[i]);
}

// Clockwise from the top left; homography() pairs its reference corners with these by index.
std::vector<cv::Point3d> CylinderModel::cornerPoints() const {
    const auto w = static_cast<float>(size_.width), h = static_cast<float>(size_.height);
    std::vector<cv::Point3d> out;
    for (const cv::Point2f p : {cv::Point2f{0, 0}, cv::Point2f{w, 0}, cv::Point2f{w, h}, cv::Point2f{0, h}}) {
        const cv::Point3f q = point(p);
        out.emplace_back(q.x, q.y, q.z);
    }
    return out;
}

// A point behind the camera leaves `out` unwritten, but one merely turned away still gets its
// pixel along with the false, which outline() relies on.
bool CylinderModel::project(const cv::Matx33d& r, const cv::Vec3d& t, const cv::Matx33d& k, cv::Point2f p, cv::Point2f& out) const {
    const cv::Point3f q = point(p);
    const cv::Vec3d c = r * cv::Vec3d(q.x, q.y, q.z) + t;
    if (c[2] <= 1e-4) return false;
    out = {static_cast<float>(k(0, 0) * c[0] / c[2] + k(0, 2)), static_cast<float>(k(1, 1) * c[1] / c[2] + k(1, 2))};
    const double a = (p.x - 0.5 * size_.width) * perPixel_ / radius_;
    // The outward normal, pointing at the camera (-z) in the label's middle. The test below is the
    // cosine scaled by the distance; 0.12 lets the surface turn about 83 degrees away.
    const cv::Vec3d normal = r * cv::Vec3d(std::sin(a), 0, -std::cos(a));
    return normal.dot(-c) > kMinFacing * cv::norm(c);
}

bool CylinderModel::project(const CylinderPose& pose, const cv::Matx33d& k, cv::Point2f p, cv::Point2f& out) const {
    return project(rotation(pose), pose.tvec, k, p, out);
}

void CylinderModel::project(const CylinderPose& pose, const cv::Matx33d& k, const std::vector<cv::Point2f>& pixels,
                            std::vector<cv::Point2f>& out, std::vector<uchar>& visible) const {
    const cv::Matx33d r = rotation(pose);
    out.resize(pixels.size());
    visible.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) visible[i] = project(r, pose.tvec, k, pixels[i], out[i]) ? 1 : 0;
}

Quad CylinderModel::corners(const CylinderPose& pose, const cv::Matx33d& k) const {
    const cv::Matx33d r = rotation(pose);
    Quad out;
    const auto pts = cornerPoints();
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Vec3d c = r * cv::Vec3d(pts[i].x, pts[i].y, pts[i].z) + pose.tvec;
        // The clamp keeps a corner at or behind the camera plane finite. Unlike project(), nothing
        // here tells the caller that it happened.
        const double z = std::max(1e-4, c[2]);
        out[i] = {static_cast<float>(k(0, 0) * c[0] / z + k(0, 2)), static_cast<float>(k(1, 1) * c[1] / z + k(1, 2))};
    }
    return out;
}

std::vector<cv::Point2f> CylinderModel::outline(const CylinderPose& pose, const cv::Matx33d& k) const {
    constexpr int kSteps = 8;
    const auto w = static_cast<float>(size_.width), h = static_cast<float>(size_.height);
    const cv::Matx33d r = rotation(pose);
    std::vector<cv::Point2f> out;
    cv::Point2f q;
    for (int i = 0; i <= kSteps; ++i) {
        // The result is ignored on purpose, so edge points turned out of sight still close the
        // outline; a point behind the camera leaves q at its last value.
        project(r, pose.tvec, k, {w * i / kSteps, 0}, q);
        out.push_back(q);
    }
    for (int i = kSteps; i >= 0; --i) {
        project(r, pose.tvec, k, {w * i / kSteps, h}, q);
        out.push_back(q);
    }
    return out;
}

// Exact only at the four corners: between them the real label bulges away from this flat mapping.
cv::Matx33d CylinderModel::homography(const CylinderPose& pose, const cv::Matx33d& k) const {
    const Quad c = corners(pose, k);
    const auto w = static_cast<float>(size_.width), h = static_cast<float>(size_.height);
    const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const cv::Point2f to[4] = {c[0], c[1], c[2], c[3]};
    cv::Matx33d out = cv::Matx33d::eye();
    try {
        // The temporary matrix wraps out.val and already has the right size and type, so convertTo
        // writes straight into `out`.
        cv::getPerspectiveTransform(from, to).convertTo(cv::Mat(3, 3, CV_64F, out.val), CV_64F);
    } catch (const cv::Exception&) {
        // Degenerate corners: the identity.
    }
    return out;
}

void CylinderModel::referenceMap(const CylinderPose& pose, const cv::Matx33d& k, const cv::Rect& roi, int level, cv::Mat& map,
                                 cv::Mat& onLabel) const {
    // Worked out every kStep pixels and interpolated between: the mapping is
    // smooth, except at the bottle's outline, where the label is too
    // foreshortened to be of use anyway. Coarse point g stands for pixel
    // g * kStep + 1.5, where cv::resize puts it.
    constexpr int kStep = 4;
    // Rounded up so the grid covers the window: 10 pixels need 3 coarse points, which grow to 12
    // pixels and are cut back to 10 below.
    const cv::Size coarse((roi.width + kStep - 1) / kStep, (roi.height + kStep - 1) / kStep);
    // coarse_ and fine_ are overwritten by each call although the method is const, so two threads
    // must not share one model here.
    coarse_.create(coarse, CV_32FC2);
    const cv::Matx33d rt = rotation(pose).t();
    const cv::Vec3d o = -(rt * pose.tvec);  // the camera in the label's frame
    const double r = radius_, fx = k(0, 0), fy = k(1, 1), cx = k(0, 2), cy = k(1, 2);
    const double halfW = 0.5 * size_.width, halfH = 0.5 * size_.height;
    // Moves the origin onto the bottle's axis. The axis runs along y, so the crossing is a circle
    // problem in x and z only.
    const double ox = o[0], oz = o[2] - r;
    const double centre = 0.5 * (kStep - 1);
    for (int gy = 0; gy < coarse.height; ++gy) {
        auto* m = coarse_.ptr<cv::Vec2f>(gy);
        const double ry = (gy * kStep + centre + roi.y - cy) / fy;
        for (int gx = 0; gx < coarse.width; ++gx) {
            const cv::Vec3d d = rt * cv::Vec3d((gx * kStep + centre + roi.x - cx) / fx, ry, 1.0);
            // The nearer crossing of the ray with the glass: (px)^2 + (pz - r)^2 = r^2.
            const double qa = d[0] * d[0] + d[2] * d[2];
            const double qb = 2 * (ox * d[0] + oz * d[2]);
            const double qc = ox * ox + oz * oz - r * r;
            const double disc = qb * qb - 4 * qa * qc;
            m[gx] = cv::Vec2f(kOff, kOff);
            // No crossing: the ray runs along the axis, or passes beside the glass.
            if (qa < 1e-12 || disc < 0) continue;
            // The smaller root is the near side of the glass. It is negative when the bottle lies
            // behind the camera or the camera is inside it, and the point then stays off the
            // label.
            const double t = (-qb - std::sqrt(disc)) / (2 * qa);
            if (t <= 0) continue;
            const double px = ox + t * d[0], py = o[1] + t * d[1], pz = oz + t * d[2];
            // The reverse of point(). The label's middle faces -z, hence atan2(px, -pz): for the
            // point at x = 0.0337, z = 0.0184, pz is -0.0216, the angle 1 radian, and 0.04 /
            // 0.0001 + 400 gives pixel 800 again.
            m[gx] = cv::Vec2f(static_cast<float>(r * std::atan2(px, -pz) / perPixel_ + halfW), static_cast<float>(py / perPixel_ + halfH));
        }
    }
    cv::resize(coarse_, fine_, cv::Size(coarse.width * kStep, coarse.height * kStep), 0, 0, cv::INTER_LINEAR);
    const cv::Mat window = fine_(cv::Rect(0, 0, roi.width, roi.height));
    // Tested in full-size reference pixels, before the scaling to `level`. A single missed
    // neighbour is enough to push a pixel off: an eighth of kOff is already -12500.
    cv::inRange(window, cv::Scalar(0, 0), cv::Scalar(size_.width, size_.height), onLabel);
    const double s = 1.0 / (1 << level);
    // Pixel centres sit at half coordinates, hence the shift: at level 1, pixel 101 becomes 50.5 -
    // 0.25 = 50.25. This also copies the data, so `map` survives the next call's reuse of fine_.
    window.convertTo(map, CV_32FC2, s, 0.5 * (s - 1));
}

void CylinderModel::frameMaps(const CylinderPose& pose, const cv::Matx33d& k, cv::Size size, int level, cv::Mat& mapX,
                              cv::Mat& mapY) const {
    mapX.create(size, CV_32F);
    mapY.create(size, CV_32F);
    const double s = static_cast<double>(1 << level);
    const cv::Matx33d r = rotation(pose);
    // A point of the label is a column's place round the glass plus a row's
    // height along the axis: both parts are worked out once.
    std::vector<cv::Vec3d> column(static_cast<std::size_t>(size.width)), normal(column.size());
    for (int x = 0; x < size.width; ++x) {
        // Back from level to full-size pixels, the inverse of referenceMap's scaling: at level 2,
        // x = 10 is pixel 40 + 1.5 = 41.5.
        const double a = ((x * s + 0.5 * (s - 1)) - 0.5 * size_.width) * perPixel_ / radius_;
        column[static_cast<std::size_t>(x)] = r * cv::Vec3d(radius_ * std::sin(a), 0, radius_ * (1 - std::cos(a))) + pose.tvec;
        normal[static_cast<std::size_t>(x)] = r * cv::Vec3d(std::sin(a), 0, -std::cos(a));
    }
    // The label's y axis in the camera frame. Moving along it never changes the surface normal, so
    // one normal per column is enough.
    const cv::Vec3d down(r(0, 1), r(1, 1), r(2, 1));
    for (int y = 0; y < size.height; ++y) {
        float* mx = mapX.ptr<float>(y);
        float* my = mapY.ptr<float>(y);
        const cv::Vec3d row = down * (((y * s + 0.5 * (s - 1)) - 0.5 * size_.height) * perPixel_);
        for (int x = 0; x < size.width; ++x) {
            const cv::Vec3d c = column[static_cast<std::size_t>(x)] + row;
            // The same depth and facing limits as project(); keep them alike, or the two will
            // disagree on what is in sight.
            if (c[2] > 1e-4 && normal[static_cast<std::size_t>(x)].dot(-c) > kMinFacing * std::sqrt(c.dot(c))) {
                mx[x] = static_cast<float>(k(0, 0) * c[0] / c[2] + k(0, 2));
                my[x] = static_cast<float>(k(1, 1) * c[1] / c[2] + k(1, 2));
            } else {
                mx[x] = my[x] = -1.0f;
            }
        }
    }
}

int CylinderModel::fit(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to, const cv::Matx33d& k,
                       double threshold, bool useGuess, CylinderPose& pose, std::vector<uchar>& mask, int iterations) const {
    // Cleared first, so every early return leaves a mask of the right length with nothing marked.
    // `to` must be as long as `from`.
    mask.assign(from.size(), 0);
    if (from.size() < 6) return 0;
    std::vector<cv::Point3f> object;
    points(from, object);
    // These are copies: the refinement works on them, and `pose` keeps its old value if the fit
    // fails.
    cv::Mat rvec(pose.rvec), tvec(pose.tvec);
    std::vector<int> inliers;
    try {
        if (useGuess) {
            // Near the guess already (tracking): the matches it puts within
            // a few thresholds, without RANSAC.
            std::vector<cv::Point2f> projected;
            cv::projectPoints(object, pose.rvec, pose.tvec, k, cv::noArray(), projected);
            // Three thresholds, squared: a threshold of 3 pixels admits matches up to 9 pixels
            // from the guess, leaving room for the motion since then.
            const double near2 = 9 * threshold * threshold;
            for (std::size_t i = 0; i < from.size(); ++i) {
                const cv::Point2f d = projected[i] - to[i];
                if (d.x * d.x + d.y * d.y <= near2) inliers.push_back(static_cast<int>(i));
            }
            if (inliers.size() < 6) return 0;
        } else if (!cv::solvePnPRansac(object, to, k, cv::noArray(), rvec, tvec, false, iterations, static_cast<float>(threshold), 0.995,
                                       inliers, cv::SOLVEPNP_AP3P) ||
                   inliers.size() < 6) {
            return 0;
        }
        // Refined on the inliers, which are then counted again (and, from a
        // guess, refined once more on those).
        for (int round = 0; round < (useGuess ? 2 : 1); ++round) {
            std::vector<cv::Point3f> o;
            std::vector<cv::Point2f> t;
            for (int i : inliers) {
                o.push_back(object[static_cast<std::size_t>(i)]);
                t.push_back(to[static_cast<std::size_t>(i)]);
            }
            cv::solvePnPRefineLM(o, t, k, cv::noArray(), rvec, tvec);
            if (round == 0 && useGuess) {
                std::vector<cv::Point2f> projected;
                cv::projectPoints(object, rvec, tvec, k, cv::noArray(), projected);
                inliers.clear();
                for (std::size_t i = 0; i < from.size(); ++i) {
                    const cv::Point2f d = projected[i] - to[i];
                    if (d.x * d.x + d.y * d.y <= threshold * threshold) inliers.push_back(static_cast<int>(i));
                }
                if (inliers.size() < 6) return 0;
            }
        }
    } catch (const cv::Exception&) {
        // An OpenCV error counts as no pose found.
        return 0;
    }
    CylinderPose fitted;
    rvec.convertTo(rvec, CV_64F);
    tvec.convertTo(tvec, CV_64F);
    for (int i = 0; i < 3; ++i) {
        fitted.rvec[i] = rvec.at<double>(i);
        fitted.tvec[i] = tvec.at<double>(i);
    }
    // The translation is the label's centre, so this refuses a pose that puts it behind the
    // camera, as well as one that is not a number.
    if (!std::isfinite(fitted.tvec[2]) || fitted.tvec[2] <= 0) return 0;
    std::vector<cv::Point2f> projected;
    cv::projectPoints(object, fitted.rvec, fitted.tvec, k, cv::noArray(), projected);
    // Counted over all matches with the final pose, so the result can differ from the set it was
    // fitted on and even drop below 6. `pose` is replaced all the same; the caller has to judge
    // the count.
    int count = 0;
    const double t2 = threshold * threshold;
    for (std::size_t i = 0; i < from.size(); ++i) {
        const cv::Point2f d = projected[i] - to[i];
        if (d.x * d.x + d.y * d.y <= t2) {
            mask[i] = 1;
            ++count;
        }
    }
    pose = fitted;
    return count;
}

Pose CylinderModel::toPose(const CylinderPose& p) {
    Pose out;
    out.rotation = rotation(p);
    out.translation = p.tvec;
    return out;
}

}  // namespace vision
