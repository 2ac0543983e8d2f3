// Plain value types shared by the label recogniser: tracking statuses, camera
// intrinsics, per-label observations and status changes. Used by
// LabelRecognizer, its callers and the synthetic sequence generator.
#pragma once

#include <opencv2/core.hpp>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace vision {

// The tracking engine's five statuses. Detected, Tracked and ExtendedTracked
// count as found; NoPose and Limited as lost.
enum class TrackingStatus { NoPose, Limited, Detected, Tracked, ExtendedTracked };

// "no-pose", "limited", "detected", "tracked", "extended-tracked".
std::string_view toString(TrackingStatus status);
bool isFound(TrackingStatus status);

// Pinhole camera, pixels. No distortion: frames are expected undistorted.
struct CameraIntrinsics {
    double fx = 0, fy = 0, cx = 0, cy = 0;

    // A camera of the given frame size and horizontal field of view (degrees).
    static CameraIntrinsics fromFieldOfView(cv::Size frameSize, double horizontalFovDegrees = 60.0);
    cv::Matx33d matrix() const { return {fx, 0, cx, 0, fy, cy, 0, 0, 1}; }
    bool valid() const { return fx > 0 && fy > 0; }
};

// Corners of the reference image in frame pixels: top-left, top-right,
// bottom-right, bottom-left.
using Quad = std::array<cv::Point2f, 4>;

// Pose of the label in the camera frame (OpenCV axes: x right, y down, z
// forward), metres. The label's own frame has its origin at the label centre,
// x along the top edge to the right, y down the left edge, z into the label.
struct Pose {
    cv::Matx33d rotation = cv::Matx33d::eye();
    cv::Vec3d translation{0, 0, 0};
};

struct LabelObservation {
    std::string name;
    int labelIndex = -1;            // index in the LabelDatabase
    TrackingStatus status = TrackingStatus::NoPose;
    Quad corners{};                 // filtered corners, frame pixels
    Pose pose;                      // from the filtered corners and the printed width
    cv::Matx33d homography = cv::Matx33d::eye();  // reference pixels -> frame pixels (unfiltered)
    int inliers = 0;                // supporting points of this frame's measurement (0 when extrapolated)
};

struct StatusChange {
    std::string label;
    int labelIndex = -1;
    TrackingStatus previous = TrackingStatus::NoPose;
    TrackingStatus current = TrackingStatus::NoPose;
};

struct FrameResult {
    long frameIndex = 0;
    bool ranDetection = false;               // whether this frame ran the full detector
    std::vector<LabelObservation> labels;    // every label whose status is not NoPose
    std::vector<StatusChange> changes;       // status changes since the previous frame
};

}  // namespace vision
