// Extra keypoints for a label wrapped round a bottle: the label is drawn
// round its cylinder turned a few ways, and the keypoints found on the side
// turned away from the camera, where the printed label's own keypoints no
// longer match its foreshortened print, are added to the reference with
// their place on the flat label. Makes detection survive the outer thirds
// of the label.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"

namespace vision {

// Adds the keypoints and descriptors of the turned views to `label`
// (label.onBottle(); its keypoints and descriptors already made from its
// grey reference `grey`).
void addBottleViews(ReferenceLabel& label, const cv::Mat& grey, const LabelDatabaseOptions& options);

}  // namespace vision
