// A hard cut between two labels at the same place in the view, as when the
// phone swings from one bottle to the next between two frames: one
// hand-held camera path, the first label on it up to the cut, the second
// from the cut on. Optionally the second part follows a path of its own
// (another seed), so the label also jumps to another place at the cut. For
// the recogniser's tests and benchmark: the first label must be dropped
// and the second found.
#pragma once

#include "tools/vision/testkit/SequenceGenerator.h"

#include <memory>

namespace vision {

struct CutOptions {
    SequenceOptions sequence;   // frame size, length, motion...; `seed` is the first part's path
    int cutFrame = 30;          // the first frame that shows the second label
    bool samePath = true;       // false: the second part follows the path of seed + 1
};

class CutSequence {
public:
    CutSequence(SequenceLabel first, SequenceLabel second, CutOptions options);

    // Renders the next frame (BGR) and the truth of the label it shows.
    // Returns false after the last frame.
    bool next(cv::Mat& frame, LabelTruth& truth);

    // Whether the frame last returned shows the second label.
    bool showsSecond() const { return frame_ > options_.cutFrame; }
    int frameIndex() const { return frame_; }
    const CameraIntrinsics& intrinsics() const { return first_->intrinsics(); }

private:
    CutOptions options_;
    std::unique_ptr<SequenceGenerator> first_, second_;
    int frame_ = 0;
    cv::Mat scratch_;
    std::vector<LabelTruth> truth_;
};

}  // namespace vision
