#include "platform/tracking/vision/IdentityCheck.h"

#include <algorithm>
#include <cmath>

namespace vision {

IdentityCheck::IdentityCheck(IdentityCheckOptions options) : options_(options) {}

IdentityEvidence IdentityCheck::compare(const LabelDatabase& database, std::size_t label, const cv::Mat& sample,
                                        const cv::Mat& valid, double flatCell) {
    const cv::Mat& target = database.label(label).pyramid[static_cast<std::size_t>(database.appearanceLevel(label))];
    const cv::Mat& weight = database.distinctiveness(label);
    if (sample.size() != target.size() || sample.type() != CV_8UC1) return {};
    const bool masked = !valid.empty();
    if (masked && (valid.size() != target.size() || valid.type() != CV_8UC1)) return {};
    // The same cells as LabelDatabase::appearanceScore: 8x8 pixels, flat
    // reference cells and cells mostly outside the frame left out.
    constexpr int cell = 8;
    constexpr double minCellVariance = 4.0;
    double sum = 0, weights = 0;
    int textured = 0, counted = 0;
    for (int cy = 0; cy + cell <= target.rows; cy += cell)
        for (int cx = 0; cx + cell <= target.cols; cx += cell) {
            double sa = 0, sb = 0, sw = 0;
            int n = 0;
            for (int y = cy; y < cy + cell; ++y) {
                const uchar* a = sample.ptr<uchar>(y);
                const uchar* b = target.ptr<uchar>(y);
                const uchar* v = masked ? valid.ptr<uchar>(y) : nullptr;
                const float* w = weight.ptr<float>(y);
                for (int x = cx; x < cx + cell; ++x)
                    if (!v || v[x] > 250) {
                        sa += a[x];
                        sb += b[x];
                        sw += w[x];
                        ++n;
                    }
            }
            if (n < 0.8 * cell * cell) continue;
            const double ma = sa / n, mb = sb / n;
            double cab = 0, caa = 0, cbb = 0;
            for (int y = cy; y < cy + cell; ++y) {
                const uchar* a = sample.ptr<uchar>(y);
                const uchar* b = target.ptr<uchar>(y);
                const uchar* v = masked ? valid.ptr<uchar>(y) : nullptr;
                for (int x = cx; x < cx + cell; ++x)
                    if (!v || v[x] > 250) {
                        const double da = a[x] - ma, db = b[x] - mb;
                        cab += da * db;
                        caa += da * da;
                        cbb += db * db;
                    }
            }
            if (cbb < minCellVariance * n) continue;
            ++counted;
            // A flat cell in the frame (a hand over the label, blur, glare)
            // neither confirms nor denies the label.
            if (caa < flatCell * flatCell * cbb) continue;
            ++textured;
            const double w = sw / n;
            sum += w * cab / std::sqrt(caa * cbb);
            weights += w;
        }
    if (counted == 0 || weights <= 0) return {};
    return {sum / weights, static_cast<double>(textured) / counted};
}

IdentityCheck::Recent& IdentityCheck::recent(std::size_t label) {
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
        r = Recent{};
        return true;
    }
    double best = -1;
    for (std::size_t i = 0; i < r.count; ++i) best = std::max(best, r.scores[i]);
    if (r.count > 0 && look.score < options_.swapScore && look.score <= best - options_.suddenDrop) {
        r = Recent{};
        return false;
    }
    r.scores[r.next] = look.score;
    r.next = (r.next + 1) % kRecent;
    r.count = std::min(kRecent, r.count + 1);
    return true;
}

void IdentityCheck::forget(std::size_t label) { recent(label) = Recent{}; }

}  // namespace vision
