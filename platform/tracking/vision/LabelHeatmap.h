// Draws a label's heat map for its designer: on the left, over the label,
// where its features are and which of them the matcher can use; on the
// right, where the label looks like its nearest neighbour. Called by
// `quelvaro label-check --heatmap`.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelQuality.h"

#include <opencv2/core.hpp>

namespace vision {

// `picture`: the label image as designed (8-bit, grey, BGR or BGRA; any
// size, drawn at the reference's). Returns a BGR image.
cv::Mat drawHeatmap(const cv::Mat& picture, const ReferenceLabel& label, const LabelQuality& quality, int score);

}  // namespace vision
