#include "tools/vision/testkit/CutSequence.h"

namespace vision {

CutSequence::CutSequence(SequenceLabel first, SequenceLabel second, CutOptions options) : options_(std::move(options)) {
    SequenceOptions secondPath = options_.sequence;
    if (!options_.samePath) secondPath.seed += 1;
    first_ = std::make_unique<SequenceGenerator>(std::vector<SequenceLabel>{std::move(first)}, options_.sequence);
    second_ = std::make_unique<SequenceGenerator>(std::vector<SequenceLabel>{std::move(second)}, secondPath);
}

bool CutSequence::next(cv::Mat& frame, LabelTruth& truth) {
    // Both generators step on every frame, so the second part is where the
    // camera path has got to at the cut, not at its start.
    const bool second = frame_ >= options_.cutFrame;
    SequenceGenerator& shown = second ? *second_ : *first_;
    SequenceGenerator& hidden = second ? *first_ : *second_;
    if (!shown.next(frame, truth_)) return false;
    truth = truth_.front();
    hidden.next(scratch_, truth_);
    ++frame_;
    return true;
}

}  // namespace vision
