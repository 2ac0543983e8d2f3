// Matches a frame's descriptors against a LabelDatabase in two stages, so
// that the work per frame does not grow with the number of labels:
//  1. every descriptor finds its nearest reference descriptor in the
//     database's vocabulary tree and votes for that label; the labels with
//     the most votes (and any the caller asks for) make a short list;
//  2. within each listed label its own hash tables give the descriptor's
//     nearest descriptor of that label.
// A match is kept when it is near enough and clearly nearer than the
// runner-up among every descriptor looked at (in the tree's leaves and in the
// listed labels' tables): elements several labels share (the range name, the
// frame) and repeated patterns drop out. The runner-up comes from a bounded
// set of candidates, so the test does not tighten as the database grows.
// One per recogniser; its buffers are reused from frame to frame.
#pragma once

#include "platform/tracking/vision/LabelHashTables.h"
#include "platform/tracking/vision/VocabularyTree.h"

#include <opencv2/core.hpp>

#include <vector>

namespace vision {

class LabelDatabase;

struct MatcherOptions {
    int shortlist = 8;            // labels matched one by one per frame, by votes
    int minVotes = 3;             // fewer votes: the label is not listed
    int voteDistance = 50;        // bits; a nearer tree neighbour votes for its label
    float ratio = 0.8f;           // nearest / runner-up
    int maxDistance = 72;         // bits, of 256
    int unseenDistance = 96;      // stands in for the runner-up when none was seen
};

class LabelMatcher {
public:
    struct Match {
        int query = -1;     // row of the frame's descriptors
        int label = -1;     // in the database
        int keypoint = -1;  // of that label's reference keypoints
        int distance = 256;
    };

    // `exclude[l]` true: label l is not matched (already tracked well);
    // `include`: labels listed whatever their votes. `queries`: CV_8U, 32
    // bytes per row. Matches come in query order.
    void match(const LabelDatabase& db, const cv::Mat& queries, const std::vector<bool>& exclude, const std::vector<int>& include,
               const MatcherOptions& options, std::vector<Match>& out);

    // The labels listed by the last match(), most votes first.
    const std::vector<int>& shortlist() const { return shortlist_; }

private:
    struct Best {  // the nearest reference descriptor of one query so far, and the runner-up
        int label = -1, keypoint = -1, distance = 256;
        int secondDistance = 256;
        void offer(int l, int kp, int d) {
            if (kp < 0 || (l == label && kp == keypoint)) return;  // nothing, or the same descriptor again
            if (d < distance) {
                secondDistance = distance;
                label = l;
                keypoint = kp;
                distance = d;
            } else if (d < secondDistance) {
                secondDistance = d;
            }
        }
    };
    std::vector<Best> best_;
    std::vector<LabelHashTables::Keys> keys_;
    std::vector<int> votes_, shortlist_;
    std::vector<bool> listed_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

}  // namespace vision
