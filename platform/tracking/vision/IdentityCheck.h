// Checks, on every frame a label has a pose, that what its track follows is
// still that label: labels of one range share their frame, title and
// layout, so the tracker follows one label onto the next when the phone
// swings from bottle to bottle. The frame, mapped back onto the label where
// the track puts it, is compared cell by cell with the reference, each cell
// weighted by how much the label differs there from its look-alikes (its
// performer's name and picture, LabelDatabase::distinctiveness); a score
// that falls at once far below the label's own recent scores is another
// label. Called by LabelRecognizer once per tracked or extrapolated label.
#pragma once

#include "platform/tracking/vision/LabelDatabase.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

namespace vision {

struct IdentityCheckOptions {
    double swapScore = 0.6;        // a score below this...
    double suddenDrop = 0.25;      // ...and this far below the best of the label's last scores: another label
    double maxMotion = 0.1;        // label widths a frame: a label moving faster is blurred, its score says nothing
    double minInView = 0.5;        // share of the label inside the frame below which nothing is judged
    double minEvidence = 0.4;      // share of the label's cells that must show texture for a verdict
    double flatCell = 0.5;         // a cell of the frame with less than this share of the reference's contrast
                                   // is covered, blurred or burnt out: it says nothing
};

// The frame's look of one label: the score over the cells that show
// texture, and the share of the label's cells that did.
struct IdentityEvidence {
    double score = 0;
    double evidence = 0;
};

class IdentityCheck {
public:
    explicit IdentityCheck(IdentityCheckOptions options = {});

    // Compares `sample` (8-bit grey, the size of label `label`'s reference at
    // database.appearanceLevel(label)) with that reference; `valid` (same
    // size, optional) marks the pixels that came from inside the frame.
    static IdentityEvidence compare(const LabelDatabase& database, std::size_t label, const cv::Mat& sample,
                                    const cv::Mat& valid, double flatCell);

    // Whether a frame where label `label` moved `motion` label widths and
    // shows `inView` of its area can be judged at all. A frame that cannot
    // also breaks the run of recent scores.
    bool canJudge(std::size_t label, double motion, double inView);

    // The verdict on this frame's look of label `label`: false when it is
    // another label.
    bool stillTheLabel(std::size_t label, const IdentityEvidence& look);

    // The label was lost or found anew: its recent scores are forgotten.
    void forget(std::size_t label);

    const IdentityCheckOptions& options() const { return options_; }

private:
    static constexpr std::size_t kRecent = 3;  // scores the sudden drop is measured from
    struct Recent {
        std::array<double, kRecent> scores{};
        std::size_t count = 0, next = 0;
    };
    Recent& recent(std::size_t label);

    IdentityCheckOptions options_;
    std::vector<Recent> recent_;
};

}  // namespace vision
