// Synthetic camera sequences with ground truth for the label recogniser:
// label images warped onto a procedural table-top scene along a hand-held-like
// camera motion (scale change, rotation, perspective), with motion blur,
// lighting change, sensor noise, a hand that passes over the labels and
// passages where the labels leave the view. Frames are made one at a time, so
// tests and the benchmark generate what they need at run time; the
// make_sequences tool writes them to disk with POT-210 style ground truth.
#pragma once

#include "platform/tracking/vision/Types.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace vision {

struct SequenceLabel {
    std::string name;
    cv::Mat image;                   // BGR reference image
    double widthMetres = 0.08;
    cv::Point2d offsetMetres{0, 0};  // where it sits on the label plane, from the plane's origin
};

struct SequenceOptions {
    cv::Size frameSize{640, 480};
    int frames = 90;
    double fps = 30.0;
    std::uint64_t seed = 1;
    double hfovDegrees = 60.0;
    double distanceMetres = 0.30;    // mean camera-to-label distance
    // > 0: a zoom-in. The camera starts this far from the labels and closes in
    // to distanceMetres by the last frame, at a steady rate of scale change
    // (the slow distance sway is then small).
    double zoomFromMetres = 0;
    double motion = 1.0;             // scales the amplitude and speed of the hand-held motion
    bool motionBlur = true;
    bool lighting = true;            // slow gain change, moving shadow, colour cast
    bool noise = true;
    bool occlusion = false;          // a hand passes over the first label in the middle of the sequence
    // Frame ranges [first, last) during which the camera swings away so that
    // every label leaves the view (and comes back after `last`).
    std::vector<std::pair<int, int>> outOfView;
};

struct LabelTruth {
    Quad corners{};          // reference corners in frame pixels (also when outside the frame)
    Pose pose;               // label centre and axes in the camera frame, metres
    double inFrame = 0;      // fraction of the label's area inside the frame
    double visible = 0;      // fraction of the label's area inside the frame and not covered
};

class SequenceGenerator {
public:
    SequenceGenerator(std::vector<SequenceLabel> labels, SequenceOptions options);

    // Renders the next frame (BGR) and the truth of every label, in the order
    // the labels were given. Returns false after the last frame.
    bool next(cv::Mat& frame, std::vector<LabelTruth>& truth);

    int frameIndex() const { return frame_; }
    const SequenceOptions& options() const { return options_; }
    const CameraIntrinsics& intrinsics() const { return intrinsics_; }
    const std::vector<SequenceLabel>& labels() const { return labels_; }

private:
    struct Motion {
        cv::Matx33d rotation;
        cv::Vec3d translation;
    };
    Motion motionAt(double t) const;
    cv::Matx33d labelHomography(const Motion& m, std::size_t label) const;

    std::vector<SequenceLabel> labels_;
    std::vector<std::vector<cv::Mat>> labelPyramids_;
    SequenceOptions options_;
    CameraIntrinsics intrinsics_;
    cv::Mat background_;
    double backgroundMetresPerPixel_ = 0;
    std::vector<double> phase_;
    cv::RNG rng_;
    int frame_ = 0;
};

// A frame with no known label in it: table-top texture, clutter, words, and the
// given unknown label images (e.g. labels drawn for names not in the database).
cv::Mat makeDistractorFrame(cv::Size size, std::uint64_t seed, const std::vector<cv::Mat>& unknownLabels = {});

// A procedural table-top texture (wood grain, clutter), BGR.
cv::Mat makeTableTexture(cv::Size size, std::uint64_t seed);

// One POT-210 ground-truth line: "x1 y1 x2 y2 x3 y3 x4 y4" (top-left,
// top-right, bottom-right, bottom-left), two decimals, newline.
void writePotLine(std::ostream& out, const Quad& corners);

// Four-corner alignment error: root mean square of the corner distances (POT-210).
double alignmentError(const Quad& a, const Quad& b);

}  // namespace vision
