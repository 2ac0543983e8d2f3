#include "platform/tracking/vision/LabelRecognizer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace vision {

namespace {

// Maps a point through the homography with the perspective division. When w is almost zero the
// point lies at infinity, and the large negative result is one that saneQuad() rejects (beyond
// 1e5) and the border tests on track points drop.
cv::Point2f apply(const cv::Matx33d& h, const cv::Point2f& p) {
    const double x = h(0, 0) * p.x + h(0, 1) * p.y + h(0, 2);
    const double y = h(1, 0) * p.x + h(1, 1) * p.y + h(1, 2);
    const double w = h(2, 0) * p.x + h(2, 1) * p.y + h(2, 2);
    if (std::abs(w) < 1e-12) return {-1e6f, -1e6f};
    return {static_cast<float>(x / w), static_cast<float>(y / w)};
}

Quad project(const cv::Matx33d& h, const Quad& q) {
    Quad out;
    for (std::size_t i = 0; i < 4; ++i) out[i] = apply(h, q[i]);
    return out;
}

// Shoelace formula with the sign kept. A mirrored quad gives a negative area, so the minimum-area
// test in saneQuad() rejects it as well.
double quadArea(const Quad& q) {
    double a = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& p = q[i];
        const auto& n = q[(i + 1) % 4];
        a += static_cast<double>(p.x) * n.y - static_cast<double>(n.x) * p.y;
    }
    return 0.5 * a;  // positive for the clockwise-on-screen order tl, tr, br, bl
}

cv::Matx33d toMatx(const cv::Mat& m) {
    cv::Matx33d out;
    // The temporary Mat is only a header over out.val, so convertTo writes straight into the
    // result. This relies on m being 3x3; another size would make OpenCV allocate its own buffer
    // and leave out unfilled.
    cv::Mat(m).convertTo(cv::Mat(3, 3, CV_64F, out.val), CV_64F);
    return out;
}

// Homography from the inliers of RANSAC, then a least-squares fit on them.
int fitHomography(const std::vector<cv::Point2f>& from, const std::vector<cv::Point2f>& to, double threshold,
                  cv::Matx33d& out, std::vector<uchar>& mask, int maxIters = 2000) {
    // Four point pairs are the least that fix a homography. A return of 0 leaves `out` as it was,
    // and on this early exit `mask` too, so callers must check the count before they use either.
    if (from.size() < 4) return 0;
    cv::Mat h = cv::findHomography(from, to, cv::RANSAC, threshold, mask, maxIters, 0.995);
    if (h.empty()) return 0;
    std::vector<cv::Point2f> a, b;
    a.reserve(from.size());
    b.reserve(from.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        if (mask[i]) {
            a.push_back(from[i]);
            b.push_back(to[i]);
        }
    if (a.size() < 4) return 0;
    cv::Mat hl = cv::findHomography(a, b, 0);
    // The count and the mask describe the RANSAC inliers, while the matrix comes from the second
    // fit over them. If that fit fails, the RANSAC matrix is kept.
    out = toMatx(hl.empty() ? h : hl);
    return static_cast<int>(a.size());
}

}  // namespace

LabelRecognizer::LabelRecognizer(const LabelDatabase& database, CameraIntrinsics intrinsics, RecognizerOptions options)
    : db_(database), intrinsics_(intrinsics), options_(options), identity_(options_.identity) {
    orb_ = cv::ORB::create(options_.frameFeatures, 1.2f, 6, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
    tracks_.resize(db_.size());
    referencePyramids_.resize(db_.size());
    pyramidNeeded_.assign(db_.size(), 0);
    for (const auto& label : db_.labels()) cylinders_.emplace_back(label);
    db_.prepare();
    reset();
}

void LabelRecognizer::reset() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (t.status != TrackingStatus::NoPose)  // reported with the next frame
            pendingChanges_.push_back({db_.label(i).name, static_cast<int>(i), t.status, TrackingStatus::NoPose});
        t = Track{};
        for (auto& f : t.filters)
            f = OneEuroFilter(options_.filterMinCutoffHz, options_.filterBeta, options_.filterDerivativeCutoffHz);
        identity_.forget(i);
    }
    prevPyramid_.clear();
    for (auto& p : referencePyramids_) p.clear();
    framesSinceDetection_ = 1 << 20;
    promising_ = false;
}

// Decides whether a projected label outline is plausible for a flat label seen by a camera. It
// guards homographies that have many inliers but a folded, mirrored or extreme shape. The
// finiteness test comes first because the later geometry needs usable numbers.
bool LabelRecognizer::saneQuad(const Quad& q, const ReferenceLabel& ref, cv::Size frame) const {
    std::vector<cv::Point2f> poly(q.begin(), q.end());
    for (const auto& p : poly)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1e5f || std::abs(p.y) > 1e5f) return false;
    const double area = quadArea(q);
    const double frameArea = static_cast<double>(frame.area());
    // The lower limit is 600 pixels or 0.2 % of the frame, whichever is larger: 614 for 640x480,
    // 1843 for 1280x720. The upper limit is above the frame's own area because a close label may
    // reach far outside the picture.
    if (area < std::max(600.0, 0.002 * frameArea) || area > 6.0 * frameArea) return false;
    if (!cv::isContourConvex(poly)) return false;
    double side[4];
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f a = q[(i + 3) % 4] - q[i], b = q[(i + 1) % 4] - q[i];
        side[i] = std::hypot(b.x, b.y);
        // The angle at corner i lies between the edges to its two neighbours. The small constant
        // avoids a division by zero when two corners coincide, and the clamp keeps rounding from
        // pushing acos out of its domain.
        const double c = (a.x * b.x + a.y * b.y) / (std::hypot(a.x, a.y) * side[i] + 1e-9);
        const double angle = std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / CV_PI;
        if (angle < 25.0 || angle > 155.0) return false;
    }
    // side[i] is the edge from corner i to corner i+1: 0 top, 1 right, 2 bottom, 3 left.
    if (std::max(side[0], side[2]) > 4.0 * std::min(side[0], side[2])) return false;
    if (std::max(side[1], side[3]) > 4.0 * std::min(side[1], side[3])) return false;
    // Compares the mean width-to-height ratio with the reference's, to limit foreshortening. For a
    // 400x200 reference (ratio 2), a quad 100 wide and 200 high has ratio 0.5, relative 0.25, and
    // is refused.
    const double aspect = (side[0] + side[2]) / (side[1] + side[3] + 1e-9);
    const double refAspect = static_cast<double>(ref.size.width) / ref.size.height;
    const double relative = aspect / refAspect;
    return relative > 0.3 && relative < 3.3;
}

// Re-anchors a homography to the reference image: warps the reference into
// the frame with `guess`, and follows the track points from the warped image
// into the frame with Lucas-Kanade. The correspondences reference -> frame
// give a homography that does not drift.
int LabelRecognizer::refine(int labelIndex, const cv::Matx33d& guess, cv::Matx33d& out, int* expected, cv::Point2f motion) {
    if (expected) *expected = 0;
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    const Quad quad = project(guess, ref.corners());
    cv::Rect roi = cv::boundingRect(std::vector<cv::Point2f>(quad.begin(), quad.end()));
    roi.x -= 16;
    roi.y -= 16;
    roi.width += 32;
    roi.height += 32;
    roi &= cv::Rect(0, 0, grey_.cols, grey_.rows);
    if (roi.width < 24 || roi.height < 24) return 0;
    const std::vector<cv::Mat>* pyramid = referencePyramid(labelIndex);
    if (!pyramid) return 0;
    warpReference(*pyramid, ref, guess, quad, roi);
    smearAlong(motion);
    return followTrackPoints(ref, guess, roi, out, expected);
}

// Draws the reference (at the pyramid level nearest the label's scale in the
// frame) into blended_, the frame's window `roi`, where `guess` puts it, with
// the frame's brightness; outside the label the window shows the frame itself.
void LabelRecognizer::warpReference(const std::vector<cv::Mat>& pyramid, const ReferenceLabel& ref, const cv::Matx33d& guess,
                                    const Quad& quad, const cv::Rect& roi) {
    // Scale of the label in the frame relative to the reference.
    const double scale = std::sqrt(std::max(1e-9, quadArea(quad)) / static_cast<double>(ref.size.area()));
    int level = 0;
    while (level + 1 < static_cast<int>(pyramid.size()) && scale * (1 << (level + 1)) <= 1.3) ++level;
    const double s = static_cast<double>(1 << level);
    const cv::Matx33d fromLevel(s, 0, 0.5 * (s - 1), 0, s, 0.5 * (s - 1), 0, 0, 1);
    const cv::Matx33d toRoi(1, 0, -roi.x, 0, 1, -roi.y, 0, 0, 1);
    const cv::Matx33d warp = toRoi * guess * fromLevel;
    cv::warpPerspective(pyramid[static_cast<std::size_t>(level)], warped_, warp, roi.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, cv::Scalar(0));
    roiMask_.create(roi.size(), CV_8U);
    roiMask_.setTo(0);
    std::vector<cv::Point> ipoly;
    for (const auto& p : quad) ipoly.emplace_back(cvRound(p.x - roi.x), cvRound(p.y - roi.y));
    cv::fillConvexPoly(roiMask_, ipoly, cv::Scalar(255));

    blendIntoFrame(roi);
}

// Matches warped_ (the reference drawn into the frame's window `roi`) to the
// frame's brightness inside roiMask_ and shows it there over the frame, in
// blended_.
void LabelRecognizer::blendIntoFrame(const cv::Rect& roi) {
    const cv::Mat frameRoi = grey_(roi);
    cv::Scalar mw, sw, mf, sf;
    cv::meanStdDev(warped_, mw, sw, roiMask_);
    cv::meanStdDev(frameRoi, mf, sf, roiMask_);
    const double gain = sw[0] > 1 ? std::clamp(sf[0] / sw[0], 0.2, 5.0) : 1.0;
    warped_.convertTo(warped_, CV_8U, gain, mf[0] - gain * mw[0]);
    // Windows on the label's edge see the same surroundings in both images.
    frameRoi.copyTo(blended_);
    warped_.copyTo(blended_, roiMask_);
}

// A fast-moving label is smeared in the frame; blended_ is smeared the same
// way, along the label's motion over the exposure.
void LabelRecognizer::smearAlong(cv::Point2f motion) {
    const cv::Point2f streak = motion * static_cast<float>(options_.exposureFraction);
    const double streakLength = std::hypot(streak.x, streak.y);
    // Streaks under two pixels are left alone. Refining a fresh detection passes no motion and so
    // ends here too.
    if (streakLength < 2.0) return;
    const double len = std::min(streakLength, 40.0);
    const cv::Point2d d(streak.x * len / streakLength, streak.y * len / streakLength);
    // The size is odd so that the kernel has a centre pixel and the blur does not shift the
    // picture. A motion of 12 pixels at exposure fraction 0.5 gives a streak of 6 and a 7x7 kernel
    // with its line from column 0 to 6. The cap of 40 pixels limits the kernel to 41x41.
    const int ks = 2 * static_cast<int>(std::ceil(len / 2)) + 1;
    cv::Mat kernel = cv::Mat::zeros(ks, ks, CV_32F);
    const cv::Point2d mid(ks / 2, ks / 2);
    cv::line(kernel, mid - d * 0.5, mid + d * 0.5, cv::Scalar(1.0), 1, cv::LINE_AA);
    const double sum = cv::sum(kernel)[0];
    // Dividing by the sum keeps the mean brightness that warpReference() has just matched to the
    // frame.
    if (sum > 0) cv::filter2D(blended_, blended_, -1, kernel / sum);
}

// Follows the track points that `guess` puts inside the window from blended_
// into the frame and fits the homography reference -> frame to them; the
// count of its inliers, 0 when too few points are left.
int LabelRecognizer::followTrackPoints(const ReferenceLabel& ref, const cv::Matx33d& guess, const cv::Rect& roi,
                                       cv::Matx33d& out, int* expected) {
    std::vector<cv::Point2f> refPts, from, to;
    refPts.reserve(ref.trackPoints.size());
    from.reserve(ref.trackPoints.size());
    int inFrame = 0;
    for (const auto& p : ref.trackPoints) {
        const cv::Point2f q = apply(guess, p);
        if (q.x < 4 || q.y < 4 || q.x > grey_.cols - 5 || q.y > grey_.rows - 5) continue;
        // Counted before the window test, so that callers judge the inliers against the points
        // that should be visible in the frame and not against those that happened to be followed.
        ++inFrame;
        const cv::Point2f local(q.x - roi.x, q.y - roi.y);
        if (local.x < 2 || local.y < 2 || local.x > roi.width - 3 || local.y > roi.height - 3) continue;
        refPts.push_back(p);
        from.push_back(local);
    }
    if (expected) *expected = inFrame;
    if (static_cast<int>(from.size()) < options_.minTrackInliers) return 0;
    // The drawing already stands where `guess` puts the label, so zero displacement is the
    // starting value the initial-flow flag asks for.
    to = from;
    std::vector<uchar> status;
    std::vector<float> err;
    cv::calcOpticalFlowPyrLK(blended_, grey_(roi), from, to, status, err, cv::Size(13, 13), 2,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 12, 0.03),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    std::vector<cv::Point2f> a, b;
    a.reserve(from.size());
    b.reserve(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!status[i]) continue;
        const cv::Point2f d = to[i] - from[i];
        // The limit is a squared distance: a point may move at most 20 pixels from its guessed
        // place.
        if (d.x * d.x + d.y * d.y > 400.0f) continue;  // anchoring only corrects small errors
        a.push_back(refPts[i]);
        // The flow ran in window coordinates, so the window's origin is added back. Pairing these
        // points with reference points, not with the previous frame's, is what keeps errors from
        // adding up over time.
        b.emplace_back(to[i].x + roi.x, to[i].y + roi.y);
    }
    if (static_cast<int>(a.size()) < options_.minTrackInliers) return 0;
    std::vector<uchar> mask;
    return fitHomography(a, b, 2.0, out, mask, 500);
}

// How much the frame, mapped back onto the label and seen at about 50 pixels
// across, looks like the reference: normalised cross-correlation over the part
// of the label inside the frame. Robust to blur and lighting; it tells apart
// labels that share a layout but not a picture.
double LabelRecognizer::appearance(int labelIndex, const cv::Matx33d& h) {
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    const std::size_t level = static_cast<std::size_t>(db_.appearanceLevel(static_cast<std::size_t>(labelIndex)));
    const std::size_t sampleLevel = level >= 2 ? level - 2 : 0;
    const cv::Size sampleSize = ref.levelSize(static_cast<int>(sampleLevel));
    const double s = static_cast<double>(1 << sampleLevel);
    const cv::Matx33d fromLevel(s, 0, 0.5 * (s - 1), 0, s, 0.5 * (s - 1), 0, 0, 1);
    const cv::Matx33d m = h * fromLevel;  // sample pixel -> frame pixel
    cv::warpPerspective(grey_, appearanceWarp_, m, sampleSize, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (ones_.size() != grey_.size()) ones_ = cv::Mat(grey_.size(), CV_8U, cv::Scalar(255));
    cv::warpPerspective(ones_, appearanceMask_, m, sampleSize, cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT, cv::Scalar(0));
    return appearanceOfSample(labelIndex, sampleLevel);
}

// The appearance score of appearanceWarp_ (the frame mapped onto the label at
// pyramid level `sampleLevel`) and appearanceMask_ (where it is valid).
double LabelRecognizer::appearanceOfSample(int labelIndex, std::size_t sampleLevel) {
    const std::size_t level = static_cast<std::size_t>(db_.appearanceLevel(static_cast<std::size_t>(labelIndex)));
    const cv::Mat& target = db_.thumbnail(static_cast<std::size_t>(labelIndex));
    for (std::size_t l = sampleLevel; l < level; ++l) {
        cv::pyrDown(appearanceWarp_, appearanceWarp_);
        cv::pyrDown(appearanceMask_, appearanceMask_);
    }
    if (appearanceWarp_.size() != target.size()) {
        cv::resize(appearanceWarp_, appearanceWarp_, target.size(), 0, 0, cv::INTER_AREA);
        cv::resize(appearanceMask_, appearanceMask_, target.size(), 0, 0, cv::INTER_NEAREST);
    }
    return db_.appearanceScore(static_cast<std::size_t>(labelIndex), appearanceWarp_, appearanceMask_);
}

void LabelRecognizer::followFlow(const std::vector<cv::Point2f>& refPts, const std::vector<cv::Point2f>& prevPts,
                                 std::vector<cv::Point2f>& nextPts, std::vector<cv::Point2f>& refFound,
                                 std::vector<cv::Point2f>& found) {
    std::vector<uchar> status;
    std::vector<float> err;
    cv::calcOpticalFlowPyrLK(prevPyramid_, pyramid_, prevPts, nextPts, status, err, cv::Size(15, 15), 3,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    for (std::size_t i = 0; i < refPts.size(); ++i)
        if (status[i]) {
            refFound.push_back(refPts[i]);
            found.push_back(nextPts[i]);
        }
}

void LabelRecognizer::track(int labelIndex, Track& t, double /*dt*/) {
    if (onBottle(labelIndex)) {
        trackOnBottle(labelIndex, t);
        return;
    }
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    // Constant-velocity prediction of where the label is now.
    cv::Matx33d predicted = t.h;
    if (t.hasPrev) predicted = t.h * t.hPrev.inv() * t.h;

    std::vector<cv::Point2f> refPts, prevPts, nextPts;
    const int n = static_cast<int>(ref.trackPoints.size());
    refPts.reserve(static_cast<std::size_t>(n));
    prevPts.reserve(static_cast<std::size_t>(n));
    nextPts.reserve(static_cast<std::size_t>(n));
    // Every second track point is enough to follow the motion; all of them
    // are used when re-anchoring.
    for (std::size_t i = 0; i < ref.trackPoints.size(); i += 2) {
        const cv::Point2f& p = ref.trackPoints[i];
        const cv::Point2f a = apply(t.h, p), b = apply(predicted, p);
        if (a.x < 8 || a.y < 8 || a.x > grey_.cols - 9 || a.y > grey_.rows - 9) continue;
        refPts.push_back(p);
        prevPts.push_back(a);
        nextPts.push_back(b);
    }
    t.measured = false;
    t.good = false;
    if (static_cast<int>(refPts.size()) < options_.minTrackInliers || prevPyramid_.empty()) return;

    std::vector<cv::Point2f> a, b;
    followFlow(refPts, prevPts, nextPts, a, b);
    if (static_cast<int>(a.size()) < options_.minTrackInliers) return;
    cv::Matx33d flow;
    std::vector<uchar> mask;
    const int flowInliers = fitHomography(a, b, 3.0, flow, mask, 500);
    if (flowInliers < options_.minTrackInliers) return;
    if (!saneQuad(project(flow, ref.corners()), ref, grey_.size())) return;

    cv::Matx33d anchored;
    int expected = 0;
    const cv::Point2f centre(0.5f * ref.size.width, 0.5f * ref.size.height);
    const int inliers = refine(labelIndex, flow, anchored, &expected, apply(flow, centre) - apply(t.h, centre));
    cv::Matx33d result = flow;
    int support = flowInliers;
    if (inliers >= options_.minTrackInliers && inliers >= options_.minTrackFraction * expected &&
        saneQuad(project(anchored, ref.corners()), ref, grey_.size())) {
        result = anchored;
        support = inliers;
    } else {
        return;  // the reference no longer lines up with the frame: no measurement
    }
    const bool good = support >= options_.goodTrackInliers && support >= options_.goodTrackFraction * expected;
    t.measured = true;
    t.inliers = support;
    t.good = good;
    t.hPrev = t.h;
    t.hasPrev = true;
    t.h = result;
}

void LabelRecognizer::detect(std::vector<Detection>& out) {
    out.clear();
    const double scale = std::min(1.0, static_cast<double>(options_.detectionMaxSide) / std::max(grey_.cols, grey_.rows));
    if (scale < 1.0) cv::resize(grey_, detectGrey_, cv::Size(), scale, scale, cv::INTER_AREA);
    else detectGrey_ = grey_;
    // Labels that are tracked well are not looked for again: their area is masked.
    detectMask_.create(detectGrey_.size(), CV_8U);
    detectMask_.setTo(255);
    bool masked = false;
    for (std::size_t l = 0; l < tracks_.size(); ++l) {
        const Track& t = tracks_[l];
        if (!settled(t)) continue;
        std::vector<cv::Point> poly;
        if (cylinders_[l].valid()) {  // its curved edges reach beyond its corners
            for (const auto& p : cylinders_[l].outline(t.pose, intrinsics_.matrix())) poly.emplace_back(cvRound(p.x * scale), cvRound(p.y * scale));
        } else {
            for (const auto& p : t.rawCorners) poly.emplace_back(cvRound(p.x * scale), cvRound(p.y * scale));
        }
        cv::fillConvexPoly(detectMask_, poly, cv::Scalar(0));
        masked = true;
    }
    orb_->detectAndCompute(detectGrey_, masked ? detectMask_ : cv::Mat(), keypoints_, descriptors_);
    if (keypoints_.size() < static_cast<std::size_t>(options_.minInliers) || db_.empty()) return;
    // Labels tracked well are not looked for; labels that are weak or
    // extrapolated are looked for whatever their votes.
    const std::size_t labels = db_.size();
    excludeLabels_.assign(labels, false);
    includeLabels_.clear();
    for (std::size_t l = 0; l < labels; ++l) {
        const Track& t = tracks_[l];
        if (settled(t)) excludeLabels_[l] = true;
        else if (t.status != TrackingStatus::NoPose) includeLabels_.push_back(static_cast<int>(l));
    }
    matcher_.match(db_, descriptors_, excludeLabels_, includeLabels_, options_.matching, matches_);

    std::vector<std::vector<cv::Point2f>> refPts(labels), framePts(labels);
    for (const auto& m : matches_) {
        const auto l = static_cast<std::size_t>(m.label);
        refPts[l].push_back(db_.label(l).keypoints[static_cast<std::size_t>(m.keypoint)]);
        const auto& fp = keypoints_[static_cast<std::size_t>(m.query)].pt;
        framePts[l].emplace_back(static_cast<float>(fp.x / scale), static_cast<float>(fp.y / scale));
    }

    std::vector<Detection> candidates;
    std::vector<uchar> mask;
    for (std::size_t l = 0; l < labels; ++l) {
        if (static_cast<int>(refPts[l].size()) < options_.minMatches) continue;
        Detection d;
        d.label = static_cast<int>(l);
        const CylinderModel& bottle = cylinders_[l];
        if (bottle.valid()) {
            d.inliers = bottle.fit(refPts[l], framePts[l], intrinsics_.matrix(), 4.0 / scale, false, d.pose, mask, 300);
            d.h = bottle.homography(d.pose, intrinsics_.matrix());
        } else {
            d.inliers = fitHomography(refPts[l], framePts[l], 4.0 / scale, d.h, mask);
        }
        if (d.inliers < (bottle.valid() ? options_.minInliersOnBottle : options_.minInliers)) {
            if (d.inliers >= options_.promisingInliers) promising_ = true;  // probably coming into view
            continue;
        }
        d.quad = bottle.valid() ? bottle.corners(d.pose, intrinsics_.matrix()) : project(d.h, db_.label(l).corners());
        if (!saneQuad(d.quad, db_.label(l), grey_.size())) continue;
        // The inliers must cover a fair part of the label, not one small patch.
        std::vector<cv::Point2f> support;
        for (std::size_t i = 0; i < mask.size(); ++i)
            if (mask[i]) support.push_back(refPts[l][i]);
        std::vector<cv::Point2f> hull;
        cv::convexHull(support, hull);
        if (cv::contourArea(hull) < 0.04 * db_.label(l).size.area()) continue;
        candidates.push_back(d);
    }
    std::sort(candidates.begin(), candidates.end(), [](const Detection& x, const Detection& y) { return x.inliers > y.inliers; });

    // Identity only when unambiguous: a rival on the same region of the frame
    // must have clearly fewer inliers, or neither is taken.
    std::vector<bool> rejected(candidates.size(), false);
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        for (std::size_t j = i + 1; j < candidates.size(); ++j) {
            std::vector<cv::Point2f> a(candidates[i].quad.begin(), candidates[i].quad.end());
            std::vector<cv::Point2f> b(candidates[j].quad.begin(), candidates[j].quad.end());
            std::vector<cv::Point2f> inter;
            const float overlap = cv::intersectConvexConvex(a, b, inter, true);
            const double smaller = std::min(quadArea(candidates[i].quad), quadArea(candidates[j].quad));
            if (overlap < 0.3 * smaller) continue;
            rejected[j] = true;
            if (candidates[i].inliers < options_.ambiguityRatio * candidates[j].inliers) rejected[i] = true;
        }
    }
    for (std::size_t i = 0; i < candidates.size(); ++i)
        if (!rejected[i]) out.push_back(candidates[i]);
}

void LabelRecognizer::finishLabel(int labelIndex, Track& t, double now, double dt) {
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    const TrackingStatus previous = t.status;
    TrackingStatus next = TrackingStatus::NoPose;
    const CylinderModel& bottle = cylinders_[static_cast<std::size_t>(labelIndex)];
    if (t.measured) {
        const Quad corners = bottle.valid() ? bottle.corners(t.pose, intrinsics_.matrix()) : project(t.h, ref.corners());
        if (t.hasMeasurePrev)
            for (std::size_t i = 0; i < 4; ++i) t.velocity[i] = corners[i] - t.rawCorners[i];
        else
            t.velocity = Quad{};
        t.rawCorners = corners;
        t.lastMeasureTime = now;
        t.hasMeasurePrev = true;
        if (previous == TrackingStatus::NoPose) next = TrackingStatus::Detected;
        else next = t.good ? TrackingStatus::Tracked : TrackingStatus::Limited;
    } else if (!t.swapped && previous != TrackingStatus::NoPose && now - t.lastMeasureTime <= options_.extendedSeconds + 1e-9) {
        // Extrapolate: corners keep their last velocity, slowing down.
        for (std::size_t i = 0; i < 4; ++i) {
            t.velocity[i] *= 0.85f;
            t.rawCorners[i] += t.velocity[i];
        }
        std::vector<cv::Point2f> from(4), to(t.rawCorners.begin(), t.rawCorners.end());
        const Quad rc = ref.corners();
        for (std::size_t i = 0; i < 4; ++i) from[i] = rc[i];
        t.hPrev = t.h;
        t.h = toMatx(cv::getPerspectiveTransform(from, to));
        t.hasMeasurePrev = false;
        t.hasPrev = false;
        t.inliers = 0;
        next = TrackingStatus::ExtendedTracked;
    } else {
        t = Track{};
        for (auto& f : t.filters)
            f = OneEuroFilter(options_.filterMinCutoffHz, options_.filterBeta, options_.filterDerivativeCutoffHz);
        next = TrackingStatus::NoPose;
    }

    if (next == TrackingStatus::NoPose) identity_.forget(static_cast<std::size_t>(labelIndex));
    if (next == TrackingStatus::Detected)
        for (auto& f : t.filters) f.reset();
    if (next != TrackingStatus::NoPose) {
        for (std::size_t i = 0; i < 4; ++i) {
            if (options_.filterCorners) {
                t.filteredCorners[i].x = static_cast<float>(t.filters[2 * i].filter(t.rawCorners[i].x, dt));
                t.filteredCorners[i].y = static_cast<float>(t.filters[2 * i + 1].filter(t.rawCorners[i].y, dt));
            } else {
                t.filteredCorners[i] = t.rawCorners[i];
            }
        }
        LabelObservation obs;
        obs.name = ref.name;
        obs.labelIndex = labelIndex;
        obs.status = next;
        obs.corners = t.filteredCorners;
        obs.homography = t.h;
        obs.inliers = t.measured ? t.inliers : 0;
        // Pose from the corners and the printed size (IPPE, planar). On a
        // bottle the corners lie on the glass, in a plane behind the label's
        // centre, which stays the pose's origin.
        const double w = ref.widthMetres, h = w * ref.size.height / ref.size.width;
        const std::vector<cv::Point3d> object =
            bottle.valid() ? bottle.cornerPoints()
                           : std::vector<cv::Point3d>{{-w / 2, -h / 2, 0}, {w / 2, -h / 2, 0}, {w / 2, h / 2, 0}, {-w / 2, h / 2, 0}};
        std::vector<cv::Point2d> image;
        for (const auto& p : obs.corners) image.emplace_back(p.x, p.y);
        cv::Vec3d rvec, tvec;
        try {
            if (intrinsics_.valid() && cv::solvePnP(object, image, intrinsics_.matrix(), cv::noArray(), rvec, tvec, false, cv::SOLVEPNP_IPPE)) {
                cv::Rodrigues(rvec, obs.pose.rotation);
                obs.pose.translation = tvec;
            }
        } catch (const cv::Exception&) {
            // Degenerate corners: the pose stays the identity.
        }
        result_.labels.push_back(std::move(obs));
    }
    t.status = next;
    if (next != previous) result_.changes.push_back({ref.name, labelIndex, previous, next});
}

const std::vector<cv::Mat>* LabelRecognizer::referencePyramid(int labelIndex) {
    const auto i = static_cast<std::size_t>(labelIndex);
    pyramidNeeded_[i] = frameIndex_;
    if (referencePyramids_[i].empty() && !db_.pyramid(i, referencePyramids_[i])) return nullptr;
    return &referencePyramids_[i];
}

void LabelRecognizer::dropUnusedPyramids() {
    // The pyramids of lost labels go, but for the few needed last: a label
    // hidden for a moment, or one the detector keeps proposing and
    // rejecting, is not decoded again each time it shows (about 0.7 ms; a
    // pyramid holds about 270 KB).
    constexpr std::size_t kKeptLost = 4;
    std::vector<std::pair<long, std::size_t>> lost;
    for (std::size_t i = 0; i < referencePyramids_.size(); ++i)
        if (!referencePyramids_[i].empty() && tracks_[i].status == TrackingStatus::NoPose) lost.emplace_back(pyramidNeeded_[i], i);
    if (lost.size() <= kKeptLost) return;
    std::sort(lost.begin(), lost.end(), std::greater<>());
    for (std::size_t k = kKeptLost; k < lost.size(); ++k) referencePyramids_[lost[k].second] = {};
}

std::string frameSizeProblem(cv::Size size) {
    if (size.width >= kMinFrameSide && size.height >= kMinFrameSide) return {};
    return "frames of " + std::to_string(size.width) + "x" + std::to_string(size.height) +
           " pixels are too small to find a label in (at least " + std::to_string(kMinFrameSide) + "x" +
           std::to_string(kMinFrameSide) + ")";
}

const FrameResult& LabelRecognizer::process(const cv::Mat& frame, double timestampSeconds) {
    result_.labels.clear();
    result_.changes.swap(pendingChanges_);
    pendingChanges_.clear();
    result_.frameIndex = frameIndex_;
    result_.ranDetection = false;
    const double now = timestampSeconds >= 0 ? timestampSeconds
                                             : (frameIndex_ == 0 ? 0.0 : lastTime_ + 1.0 / options_.fps);
    const double dt = frameIndex_ == 0 ? 1.0 / options_.fps : std::max(1e-4, now - lastTime_);
    lastTime_ = now;
    ++frameIndex_;

    if (frame.empty() || frame.depth() != CV_8U || !frameSizeProblem(frame.size()).empty()) {
        for (auto& t : tracks_) t.measured = false;
        for (std::size_t i = 0; i < tracks_.size(); ++i) finishLabel(static_cast<int>(i), tracks_[i], now, dt);
        return result_;
    }
    if (frame.channels() == 3) cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
    else if (frame.channels() == 4) cv::cvtColor(frame, grey_, cv::COLOR_BGRA2GRAY);
    else frame.copyTo(grey_);
    if (grey_.size() != frameSize_) {
        if (!frameSize_.empty()) {
            reset();
            result_.changes.insert(result_.changes.end(), pendingChanges_.begin(), pendingChanges_.end());
            pendingChanges_.clear();
        }
        frameSize_ = grey_.size();
        if (!intrinsics_.valid()) intrinsics_ = CameraIntrinsics::fromFieldOfView(frameSize_);
    }
    cv::buildOpticalFlowPyramid(grey_, pyramid_, cv::Size(15, 15), 3, true);

    bool anyGood = false, anyWeak = false, anyDoubtful = false;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        t.measured = false;
        t.good = false;
        if (options_.tracking && t.hasMeasurePrev &&
            (t.status == TrackingStatus::Detected || t.status == TrackingStatus::Tracked || t.status == TrackingStatus::Limited))
            track(static_cast<int>(i), t, dt);
        // A label that turns out to be another is no longer measured: the
        // detector below runs this frame and looks for the one in view.
        if (options_.tracking && t.status != TrackingStatus::NoPose) checkIdentity(static_cast<int>(i), t);
        if (t.measured && t.good) anyGood = true;
        if (t.status != TrackingStatus::NoPose && !(t.measured && t.good)) anyWeak = true;
        if (t.measured && t.doubtful) anyDoubtful = true;
    }

    ++framesSinceDetection_;
    // While searching the detector runs every searchInterval frames, and on
    // the next frame too when its last run nearly found a label (one coming
    // into view is then found as soon as enough of it shows).
    // A label that looks less like itself than a detection must is searched
    // for again (with the short list, over its area) every searchInterval
    // frames: another label the identity check let pass is found there.
    bool runDetection = !options_.tracking || anyWeak || framesSinceDetection_ >= options_.detectionInterval ||
                        (anyDoubtful && framesSinceDetection_ >= options_.searchInterval) ||
                        (!anyGood && (framesSinceDetection_ >= options_.searchInterval || promising_));
    if (runDetection) {
        framesSinceDetection_ = 0;
        result_.ranDetection = true;
        promising_ = false;
        std::vector<Detection> found;
        detect(found);
        for (const auto& d : found) {
            Track& t = tracks_[static_cast<std::size_t>(d.label)];
            if (onBottle(d.label)) {
                if (confirmOnBottle(d, t)) {
                    t.swapped = false;
                    t.doubtful = false;
                    tookDetection(d);
                }
                continue;
            }
            const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(d.label));
            cv::Matx33d refined;
            int expected = 0;
            const int inliers = refine(d.label, d.h, refined, &expected);
            cv::Matx33d h = d.h;
            int support = d.inliers;
            if (inliers >= options_.minTrackInliers && saneQuad(project(refined, ref.corners()), ref, grey_.size())) {
                h = refined;
                support = std::max(inliers, d.inliers);
            } else if (d.inliers < 2 * options_.minInliers) {
                continue;  // the reference does not line up with the frame: not confirmed
            }
            const double look = appearance(d.label, h);
            if (look < options_.minAppearance) continue;  // same layout, not the same label
            t.measured = true;
            t.good = true;
            t.swapped = false;
            t.doubtful = false;
            t.inliers = support;
            t.h = h;
            t.hasPrev = false;
            tookDetection(d);
        }
    }
    for (std::size_t i = 0; i < tracks_.size(); ++i) finishLabel(static_cast<int>(i), tracks_[i], now, dt);
    dropUnusedPyramids();
    std::swap(prevPyramid_, pyramid_);
    return result_;
}

}  // namespace vision
