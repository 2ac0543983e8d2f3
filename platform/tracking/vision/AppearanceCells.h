// The cells the appearance check compares a sample of the frame with a
// label's reference in: 8x8 pixels, each with its covariance, variances and
// distinctiveness weight. Shared by LabelDatabase::appearanceScore (is
// this the label?) and IdentityCheck (is it still the label being tracked?),
// so both judge the same cells.
#pragma once

#include <opencv2/core.hpp>

namespace vision {

struct AppearanceCell {
    int pixels = 0;                // compared pixels (inside `valid`)
    double weight = 0;             // the cell's distinctiveness
    double covariance = 0;         // sums of the products of the deviations from the means
    double sampleVariance = 0;
    double referenceVariance = 0;
};

inline constexpr int kAppearanceCell = 8;

// Calls visit(const AppearanceCell&) for each cell of `reference` (8-bit,
// the size of `sample`; `weight` 8-bit, a value per cell) that is mostly inside `valid` (empty: everywhere)
// and not flat in the reference; cells are walked row by row.
template <class Visit>
void forEachAppearanceCell(const cv::Mat& sample, const cv::Mat& reference, const cv::Mat& valid, const cv::Mat& weight,
                           Visit&& visit) {
    constexpr int cell = kAppearanceCell;
    constexpr double minCellVariance = 4.0;  // grey levels squared: flatter reference cells say nothing
    const bool masked = !valid.empty();
    for (int cy = 0; cy + cell <= reference.rows; cy += cell)
        for (int cx = 0; cx + cell <= reference.cols; cx += cell) {
            double sa = 0, sb = 0;
            int n = 0;
            for (int y = cy; y < cy + cell; ++y) {
                const uchar* a = sample.ptr<uchar>(y);
                const uchar* b = reference.ptr<uchar>(y);
                const uchar* v = masked ? valid.ptr<uchar>(y) : nullptr;
                for (int x = cx; x < cx + cell; ++x)
                    if (!v || v[x] > 250) {
                        sa += a[x];
                        sb += b[x];
                        ++n;
                    }
            }
            if (n < 0.8 * cell * cell) continue;
            const double ma = sa / n, mb = sb / n;
            AppearanceCell c;
            c.pixels = n;
            c.weight = weight.at<uchar>(cy / cell, cx / cell);
            for (int y = cy; y < cy + cell; ++y) {
                const uchar* a = sample.ptr<uchar>(y);
                const uchar* b = reference.ptr<uchar>(y);
                const uchar* v = masked ? valid.ptr<uchar>(y) : nullptr;
                for (int x = cx; x < cx + cell; ++x)
                    if (!v || v[x] > 250) {
                        const double da = a[x] - ma, db = b[x] - mb;
                        c.covariance += da * db;
                        c.sampleVariance += da * da;
                        c.referenceVariance += db * db;
                    }
            }
            if (c.referenceVariance < minCellVariance * n) continue;
            visit(c);
        }
}

}  // namespace vision
