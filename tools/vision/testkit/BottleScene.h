// Synthetic views of a label wrapped round a bottle, with ground truth from
// the same pinhole camera: the label image is drawn on a cylinder (exactly,
// by casting each pixel's ray onto it), the rest of the bottle as shaded
// glass, over a table or a cluttered background. Single views for tables of
// cases, and a hand-held sequence that walks round the bottle, for the tests
// and the vision benchmark.
#pragma once

#include "platform/tracking/vision/Types.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <vector>

namespace vision {

struct BottleViewOptions {
    cv::Size frameSize{640, 480};
    double hfovDegrees = 60.0;
    double radiusMetres = 0.037;     // of the bottle at the label; 0: the label is flat
    double distanceMetres = 0.30;    // from the camera to the label's centre
    double turnRadians = 0;          // the bottle turned about its axis, away from facing the camera
    double tiltRadians = 0;          // the camera looking down (+) or up at the bottle
    double rollRadians = 0;          // the camera rolled about its line of sight
    cv::Point2d offset{0, 0};        // of the label's centre in the frame, fractions of the frame size from its middle
    std::uint64_t seed = 1;          // background, lighting and noise
    bool noise = true;
};

struct BottleTruth {
    Quad corners{};   // the label's corners on the glass, frame pixels (top-left, top-right, bottom-right, bottom-left)
    Pose pose;        // origin at the label's centre on the glass; x along the label, y down, z into the bottle
    double facing = 0;  // share of the label inside the frame on the side of the bottle facing the camera
};

// The label's pose in the camera frame for these options.
Pose bottleLabelPose(const BottleViewOptions& o);

// A point of the label (reference pixels of a `size` image printed
// `widthMetres` wide) in the label's own frame (see BottleTruth::pose).
cv::Point3d bottleLabelPoint(cv::Point2f referencePixel, cv::Size size, double widthMetres, double radiusMetres);

// Renders one view of `label` (BGR) printed `widthMetres` wide, and its truth.
cv::Mat renderBottleView(const cv::Mat& label, double widthMetres, const BottleViewOptions& options, BottleTruth& truth);

// A hand-held camera walking round a bottle: the bottle turned from -maxTurn
// to +maxTurn and back while the camera moves from nearMetres to farMetres,
// with the sway and tremor of a hand.
struct BottleSequenceOptions {
    BottleViewOptions view;          // frame, camera, radius and seed; distance and turn are the path's
    int frames = 150;
    double fps = 30.0;
    double maxTurnRadians = 30.0 * CV_PI / 180.0;
    double nearMetres = 0.20, farMetres = 0.45;
};

// The view of frame `index` of the sequence.
BottleViewOptions bottleSequenceView(const BottleSequenceOptions& options, int index);

}  // namespace vision
