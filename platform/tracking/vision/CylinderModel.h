// A label wrapped round a bottle: where each pixel of its reference image
// lies on the glass, how a pose of the bottle puts it in the frame, and the
// pose fitted from matches of reference pixels to frame pixels (RANSAC over
// the 2D-3D matches, then a least-squares refinement). The recogniser uses it
// in place of a homography for every label with a bottle diameter.
#pragma once

#include "platform/tracking/vision/Types.h"

#include <opencv2/core.hpp>

#include <vector>

namespace vision {

struct ReferenceLabel;

// Pose of the label's own frame (origin at its centre on the glass, x along
// the label, y down, z into the bottle; the bottle's axis runs along y at
// z = radius) in the camera frame: Rodrigues rotation and translation, metres.
struct CylinderPose {
    cv::Vec3d rvec{0, 0, 0}, tvec{0, 0, 0};
};

class CylinderModel {
public:
    CylinderModel() = default;
    explicit CylinderModel(const ReferenceLabel& label);

    bool valid() const { return radius_ > 0; }
    double radius() const { return radius_; }

    // The point of reference pixel `p` on the glass, in the label's frame.
    cv::Point3f point(cv::Point2f p) const;
    void points(const std::vector<cv::Point2f>& pixels, std::vector<cv::Point3f>& out) const;
    // The four corners of the label on the glass (they lie in one plane).
    std::vector<cv::Point3d> cornerPoints() const;

    // Frame pixel of reference pixel `p`; false when that part of the label
    // is turned away from the camera (or behind it).
    bool project(const CylinderPose& pose, const cv::Matx33d& k, cv::Point2f p, cv::Point2f& out) const;
    // The same for many pixels; `visible` marks those that are in sight.
    void project(const CylinderPose& pose, const cv::Matx33d& k, const std::vector<cv::Point2f>& pixels,
                 std::vector<cv::Point2f>& out, std::vector<uchar>& visible) const;
    Quad corners(const CylinderPose& pose, const cv::Matx33d& k) const;
    // The label's outline in the frame, its curved top and bottom edges
    // sampled, clockwise from the top-left corner.
    std::vector<cv::Point2f> outline(const CylinderPose& pose, const cv::Matx33d& k) const;
    // The homography that puts the reference's corners where the pose puts
    // the label's, for callers that want one.
    cv::Matx33d homography(const CylinderPose& pose, const cv::Matx33d& k) const;

    // Reference pixels (at pyramid level `level`) seen at each pixel of
    // window `roi` of the frame (`map`, CV_32FC2 for cv::remap), and which
    // pixels show the label (`onLabel`, 255).
    void referenceMap(const CylinderPose& pose, const cv::Matx33d& k, const cv::Rect& roi, int level, cv::Mat& map,
                      cv::Mat& onLabel) const;
    // Frame pixels of each pixel of a reference sample of `size` at pyramid
    // level `level`: (-1, -1) where the label faces away.
    void frameMaps(const CylinderPose& pose, const cv::Matx33d& k, cv::Size size, int level, cv::Mat& mapX, cv::Mat& mapY) const;

    // Fits `pose` to matches of reference pixels `from` with frame pixels
    // `to`: RANSAC (`threshold` pixels) from `pose` as a guess when
    // `useGuess`, then a refinement on the inliers. Returns the inliers
    // (marked in `mask`), 0 when no pose was found.
    int fit(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to, const cv::Matx33d& k, double threshold,
            bool useGuess, CylinderPose& pose, std::vector<uchar>& mask, int iterations = 500) const;

    // The pose of the label as the recogniser reports it.
    static Pose toPose(const CylinderPose& pose);

private:
    bool project(const cv::Matx33d& r, const cv::Vec3d& t, const cv::Matx33d& k, cv::Point2f p, cv::Point2f& out) const;

    mutable cv::Mat coarse_, fine_;  // referenceMap's grid, reused
    double radius_ = 0;
    double perPixel_ = 0;   // metres of the label per reference pixel
    cv::Size size_;
};

}  // namespace vision
