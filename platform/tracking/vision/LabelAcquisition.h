// Measures the smallest width on screen at which the recogniser acquires a
// label: the label is drawn on a plain camera frame, smaller step by step,
// and each frame goes to a fresh LabelRecognizer, as one still image does in
// `quelvaro track --image`. Called by the label quality check.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"

#include <opencv2/core.hpp>

#include <string>
#include <vector>

namespace vision {

struct AcquisitionOptions {
    cv::Size frameSize{640, 480};       // the camera frame, as the detector sees it
    double largestWidth = 320;          // first step, pixels (less when the label would not fit)
    double step = 0.85;                 // each step's width is this times the last one's
    double smallestWidth = 12;          // no step below this
    cv::Scalar background{128, 128, 128};  // grey around the label
    double cornerTolerance = 0.1;       // of the width: how far a reported corner may be from the true one
};

struct AcquisitionStep {
    int width = 0;                      // label width in the frame, pixels
    bool acquired = false;              // found, as itself, where it was drawn
    std::string seenAs;                 // another label reported on this frame ("" when none)
};

struct Acquisition {
    int smallestWidth = 0;              // last step acquired, coming down from the largest; 0: none
    int failedWidth = 0;                // the step below it, where it was lost (0: never lost)
    std::vector<AcquisitionStep> steps; // every step tried, largest first
    std::string seenAs;                 // first other label reported on any step ("" when none)
};

// The widths tried for a label of `labelSize`, largest first.
std::vector<int> acquisitionWidths(cv::Size labelSize, const AcquisitionOptions& options = {});

// `label` (any image) drawn `width` pixels wide in the middle of a frame;
// `corners` receives where its corners are.
cv::Mat acquisitionFrame(const cv::Mat& label, int width, const AcquisitionOptions& options, Quad* corners = nullptr);

// A label wrapped round its bottle (label.onBottle(); `reference` its
// image), facing the camera in the middle of a frame, its corners `width`
// pixels apart.
cv::Mat acquisitionFrameOnBottle(const ReferenceLabel& label, const cv::Mat& reference, int width, const AcquisitionOptions& options,
                                 Quad* corners = nullptr);

// Steps down from the largest width until the label is no longer acquired.
// The label is the database's reference image of `index`, drawn round its
// bottle when it has one.
Acquisition measureAcquisition(const LabelDatabase& database, std::size_t index, const AcquisitionOptions& options = {},
                               const RecognizerOptions& recognizer = {});

}  // namespace vision
