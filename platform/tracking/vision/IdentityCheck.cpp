/*
 * Scores how well a frame's view of a label matches the reference, and rejects the label when that
 * score falls suddenly. The comparison keeps no state; the verdict and the motion test share a
 * short run of recent scores per label, which an unjudgeable frame clears.
 */
#include "platform/tracking/vision/IdentityCheck.h"

#include "platform/tracking/vision/AppearanceCells.h"

#include <algorithm>
#include <cmath>

namespace vision {

IdentityCheck::IdentityCheck(IdentityCheckOptions options) : options_(options) {}

IdentityEvidence IdentityCheck::compare(const LabelDatabase& database, std::size_t label, const cv::Mat& sample,
                                        const cv::Mat& valid, double flatCell) {
    const cv::Mat& target = database.thumbnail(label);
    const cv::Mat& weight = database.distinctiveness(label);
    // The empty result carries evidence 0, which stillTheLabel takes as no verdict under the
    // default minEvidence.
    if (sample.size() != target.size() || sample.type() != CV_8UC1) return {};
    const bool masked = !valid.empty();
    if (masked && (valid.size() != target.size() || valid.type() != CV_8UC1)) return {};
    // The same cells as LabelDatabase::appearanceScore.
    double sum = 0, weights = 0;
    int textured = 0, counted = 0;
    forEachAppearanceCell(sample, target, valid, weight, [&](const AppearanceCell& c) {
        ++counted;
        // A flat cell in the frame (a hand over the label, blur, glare)
        // neither confirms nor denies the label.
        if (c.sampleVariance < flatCell * flatCell * c.referenceVariance) return;
        ++textured;
        sum += c.weight * c.covariance / std::sqrt(c.sampleVariance * c.referenceVariance);
        weights += c.weight;
    });
    if (counted == 0 || weights <= 0) return {};
    return {sum / weights, static_cast<double>(textured) / counted};
}

IdentityCheck::Recent& IdentityCheck::recent(std::size_t label) {
    // Growing may move the entries, so a reference returned earlier must not be kept across calls.
    if (label >= recent_.size()) recent_.resize(label + 1);
    return recent_[label];
}

bool IdentityCheck::canJudge(std::size_t label, double motion, double inView) {
    if (motion <= options_.maxMotion && inView >= options_.minInView) return true;
    forget(label);  // scores before the blur are no yardstick for those after it
    return false;
}

bool IdentityCheck::stillTheLabel(std::size_t label, const IdentityEvidence& look) {
    Recent& r = recent(label);
    if (look.evidence < options_.minEvidence) {
        // With the run cleared, the next well-textured look has nothing to fall from and is
        // accepted whatever its score.
        r = Recent{};
        return true;
    }
    double best = -1;
    for (std::size_t i = 0; i < r.count; ++i) best = std::max(best, r.scores[i]);
    // Both tests must hold. With the defaults and a best of 0.85, a score of 0.55 is rejected
    // (below 0.6 and not above 0.60).
    if (r.count > 0 && look.score < options_.swapScore && look.score <= best - options_.suddenDrop) {
        r = Recent{};
        return false;
    }
    // A ring: once three scores are held, the oldest is overwritten.
    r.scores[r.next] = look.score;
    r.next = (r.next + 1) % kRecent;
    r.count = std::min(kRecent, r.count + 1);
    return true;
}

void IdentityCheck::forget(std::size_t label) { recent(label) = Recent{}; }

}  // namespace vision
