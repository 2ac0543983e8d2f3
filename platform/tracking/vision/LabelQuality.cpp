#include "platform/tracking/vision/LabelQuality.h"

#include "platform/tracking/vision/CylinderModel.h"
#include "platform/tracking/vision/Hamming.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

namespace {

const std::uint8_t* row(const cv::Mat& descriptors, int r) { return descriptors.ptr<std::uint8_t>(r); }

// Marks each keypoint of `label` as distinct, repeated on the label, or
// shared with another label, by its nearest look-alike descriptor; counts,
// per other label, the keypoints that have a look-alike there.
std::vector<int> classifyFeatures(const LabelDatabase& db, std::size_t index, int lookAlikeBits, LabelQuality& q) {
    const ReferenceLabel& label = db.label(index);
    const int n = static_cast<int>(label.keypoints.size());
    q.featureKinds.assign(static_cast<std::size_t>(n), FeatureKind::Distinct);
    std::vector<int> alikeOn(db.size(), 0);
    // The same corner is found again at the next scales a few pixels away;
    // only a look-alike further off can be confused with it.
    const float apart = std::max(12.0f, 0.03f * static_cast<float>(std::max(label.size.width, label.size.height)));
    int repeated = 0, shared = 0;
    for (int k = 0; k < n; ++k) {
        const std::uint8_t* d = row(label.descriptors, k);
        const cv::Point2f p = label.keypoints[static_cast<std::size_t>(k)];
        bool self = false, other = false;
        for (int j = 0; j < n && !self; ++j) {
            if (j == k || cv::norm(label.keypoints[static_cast<std::size_t>(j)].point() - p) < apart) continue;
            self = hamming256(d, row(label.descriptors, j)) <= lookAlikeBits;
        }
        for (std::size_t o = 0; o < db.size(); ++o) {
            if (o == index) continue;
            const cv::Mat& theirs = db.label(o).descriptors;
            for (int j = 0; j < theirs.rows; ++j)
                if (hamming256(d, row(theirs, j)) <= lookAlikeBits) {
                    ++alikeOn[o];
                    other = true;
                    break;
                }
        }
        if (self) {
            q.featureKinds[static_cast<std::size_t>(k)] = FeatureKind::Repeated;
            ++repeated;
        } else if (other) {
            q.featureKinds[static_cast<std::size_t>(k)] = FeatureKind::Shared;
            ++shared;
        }
    }
    q.repeated = n ? static_cast<double>(repeated) / n : 0.0;
    q.shared = n ? static_cast<double>(shared) / n : 0.0;
    return alikeOn;
}

double featureSpread(const ReferenceLabel& label, int columns, int perCell) {
    const int rows = std::max(1, static_cast<int>(std::lround(static_cast<double>(columns) * label.size.height / label.size.width)));
    std::vector<int> counts(static_cast<std::size_t>(columns * rows), 0);
    for (const PackedPoint& packed : label.keypoints) {
        const cv::Point2f k = packed.point();
        const int cx = std::clamp(static_cast<int>(k.x * columns / label.size.width), 0, columns - 1);
        const int cy = std::clamp(static_cast<int>(k.y * rows / label.size.height), 0, rows - 1);
        ++counts[static_cast<std::size_t>(cy * columns + cx)];
    }
    const auto carrying = std::count_if(counts.begin(), counts.end(), [&](int c) { return c >= perCell; });
    return static_cast<double>(carrying) / static_cast<double>(counts.size());
}

double correlation(const cv::Mat& a, const cv::Mat& b) {
    cv::Mat r;
    cv::matchTemplate(a, b, r, cv::TM_CCOEFF_NORMED);
    const float v = r.at<float>(0, 0);
    return std::isfinite(v) ? static_cast<double>(v) : 0.0;
}

void measureSymmetry(const cv::Mat& reference, LabelQuality& q) {
    const double aspect = static_cast<double>(reference.cols) / reference.rows;
    cv::Mat small, turned;
    cv::resize(reference, small, cv::Size(64, std::max(8, static_cast<int>(std::lround(64 / aspect)))), 0, 0,
               cv::INTER_AREA);
    small.convertTo(small, CV_32F);
    cv::rotate(small, turned, cv::ROTATE_180);
    q.symmetry = correlation(small, turned);
    q.symmetryDegrees = 180;
    if (aspect > 0.9 && aspect < 1.1) {  // about square: a quarter turn fits the same outline
        cv::resize(small, small, cv::Size(64, 64), 0, 0, cv::INTER_AREA);
        cv::rotate(small, turned, cv::ROTATE_90_CLOCKWISE);
        const double quarter = correlation(small, turned);
        if (quarter > q.symmetry) {
            q.symmetry = quarter;
            q.symmetryDegrees = 90;
        }
    }
}

// A label's reference `grey` as the appearance check of `as` would see it:
// brought to the size of `as` and down its pyramid to the level the check
// compares.
cv::Mat appearanceSample(const LabelDatabase& db, const cv::Mat& grey, std::size_t as) {
    const ReferenceLabel& target = db.label(as);
    cv::Mat sample;
    if (grey.empty()) return cv::Mat::zeros(target.levelSize(target.thumbnailLevel), CV_8U);
    cv::resize(grey, sample, target.size, 0, 0, cv::INTER_AREA);
    for (int level = 0; level < db.appearanceLevel(as); ++level) cv::pyrDown(sample, sample);
    return sample;
}

cv::Mat standardised(const cv::Mat& grey) {
    cv::Mat f;
    grey.convertTo(f, CV_32F);
    cv::Scalar mean, sd;
    cv::meanStdDev(f, mean, sd);
    return (f - mean[0]) / std::max(1.0, sd[0]);
}

void measureNeighbour(const LabelDatabase& db, std::size_t index, const std::vector<int>& alikeOn,
                      const LabelQualityOptions& options, LabelQuality& q) {
    const double keypoints = std::max<std::size_t>(1, db.label(index).keypoints.size());
    // The nearest label is the one that looks most alike; but a label the
    // recogniser cannot tell from this one goes first, whatever its score.
    int nearest = -1;
    bool nearestTooClose = false;
    const cv::Mat ownReference = db.reference(index);
    for (std::size_t other = 0; other < db.size(); ++other) {
        if (other == index) continue;
        const double seenAsThis = db.appearanceScore(index, appearanceSample(db, db.reference(other), index));
        const double seenAsOther = db.appearanceScore(other, appearanceSample(db, ownReference, other));
        const double score = std::max(seenAsThis, seenAsOther);
        const double sharedHere = alikeOn[other] / keypoints;
        // Told apart neither by the appearance check nor by the features, or
        // already taken for the other by the recogniser.
        const bool tooClose = (score >= q.acceptsFrom && sharedHere >= options.closeFeatureShare) ||
                              db.label(other).name == q.acquisition.seenAs;
        if (nearest < 0 || (tooClose && !nearestTooClose) || (tooClose == nearestTooClose && score > q.appearance)) {
            nearest = static_cast<int>(other);
            nearestTooClose = tooClose;
            q.appearance = score;
            q.sharedWithNearest = sharedHere;
        }
    }
    q.tooClose = nearestTooClose;
    const ReferenceLabel& label = db.label(index);
    if (nearest < 0) {
        q.indistinct = cv::Mat::zeros(label.size, CV_32F);
        return;
    }
    q.nearest = db.label(static_cast<std::size_t>(nearest)).name;
    // Where the two differ, at the scale of the appearance check: the
    // standardised pictures' difference, half a standard deviation or more
    // counting as different.
    const cv::Mat own = standardised(db.thumbnail(index));
    const cv::Mat theirs = standardised(appearanceSample(db, db.reference(static_cast<std::size_t>(nearest)), index));
    cv::Mat difference = cv::abs(own - theirs);
    cv::GaussianBlur(difference, difference, cv::Size(5, 5), 0);
    cv::Mat alike = 1.0 - cv::min(difference * 2.0, 1.0);
    cv::resize(alike, q.indistinct, label.size, 0, 0, cv::INTER_LINEAR);
}

}  // namespace

double localContrast(const cv::Mat& image) {
    if (image.empty()) return 0.0;
    cv::Mat grey = image;
    if (grey.channels() == 3) cv::cvtColor(grey, grey, cv::COLOR_BGR2GRAY);
    else if (grey.channels() == 4) cv::cvtColor(grey, grey, cv::COLOR_BGRA2GRAY);
    if (grey.depth() != CV_8U) return 0.0;
    cv::Mat high, low, range;
    const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5));
    cv::dilate(grey, high, kernel);
    cv::erode(grey, low, kernel);
    cv::subtract(high, low, range);
    // Pixels within a few grey levels of their neighbours are flat paper or a
    // smooth shade; the ranges of the others are the steps of ink on paper.
    std::vector<uchar> steps;
    for (int y = 0; y < range.rows; ++y) {
        const uchar* r = range.ptr<uchar>(y);
        for (int x = 0; x < range.cols; ++x)
            if (r[x] >= 8) steps.push_back(r[x]);
    }
    if (steps.size() < 0.01 * static_cast<double>(range.total())) return 0.0;
    const auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 3 / 4);
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

LabelQuality assessLabel(const LabelDatabase& database, std::size_t index, const LabelQualityOptions& options) {
    const ReferenceLabel& label = database.label(index);
    LabelQuality q;
    q.name = label.name;
    q.size = label.size;
    q.widthMetres = label.widthMetres;
    q.keypoints = static_cast<int>(label.keypoints.size());
    q.spread = featureSpread(label, options.gridColumns, options.featuresPerCell);
    const std::vector<int> alikeOn = classifyFeatures(database, index, options.lookAlikeBits, q);

    q.acquisition = measureAcquisition(database, index, options.acquisition, options.recognizer);
    q.acquisitionFrame = options.acquisition.frameSize;
    if (q.acquisition.smallestWidth > 0) {
        const CameraIntrinsics camera = CameraIntrinsics::fromFieldOfView(options.acquisition.frameSize);
        // On a bottle the label's corners are closer together than its printed width.
        double across = label.widthMetres;
        if (label.onBottle()) {
            const std::vector<cv::Point3d> c = CylinderModel(label).cornerPoints();
            across = c[1].x - c[0].x;
        }
        q.acquisitionDistanceMetres = camera.fx * across / q.acquisition.smallestWidth;
    }

    const cv::Mat reference = database.reference(index);
    if (!reference.empty()) {
        measureSymmetry(reference, q);
        q.contrast = localContrast(reference);
    }
    q.acceptsFrom = options.recognizer.minAppearance;
    measureNeighbour(database, index, alikeOn, options, q);
    return q;
}

void measureImpact(const LabelDatabase& without, const LabelDatabase& with, LabelQuality& q, const LabelQualityOptions& options) {
    const int before = without.find(q.nearest), after = with.find(q.nearest);
    if (q.nearest.empty() || before < 0 || after < 0) return;
    q.nearestWidthWithout = measureAcquisition(without, static_cast<std::size_t>(before), options.acquisition, options.recognizer).smallestWidth;
    q.nearestWidthWith = measureAcquisition(with, static_cast<std::size_t>(after), options.acquisition, options.recognizer).smallestWidth;
    if (q.nearestWidthWithout > 0 && q.nearestWidthWith == 0) q.tooClose = true;
}

}  // namespace vision
