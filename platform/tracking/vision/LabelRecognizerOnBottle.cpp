// The recogniser's steps for a label wrapped round a bottle: the same as for
// a flat label (follow the track points from the last frame, re-anchor them
// on the reference drawn where the label is, check the appearance), with the
// label's pose on its cylinder (CylinderModel) in place of a homography.
#include "platform/tracking/vision/LabelRecognizer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

namespace {

// The pose one frame on, at the motion from `before` to `now`.
CylinderPose extrapolate(const CylinderPose& before, const CylinderPose& now) {
    cv::Matx33d r0, r1;
    cv::Rodrigues(before.rvec, r0);
    cv::Rodrigues(now.rvec, r1);
    const cv::Matx33d step = r1 * r0.t();
    const cv::Vec3d move = now.tvec - step * before.tvec;
    CylinderPose out;
    cv::Rodrigues(step * r1, out.rvec);
    out.tvec = step * now.tvec + move;
    return out;
}

cv::Point2f centreOf(const Quad& q) { return (q[0] + q[1] + q[2] + q[3]) * 0.25f; }

}  // namespace

void LabelRecognizer::trackOnBottle(int labelIndex, Track& t) {
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    const CylinderModel& bottle = cylinders_[static_cast<std::size_t>(labelIndex)];
    const cv::Matx33d k = intrinsics_.matrix();
    const CylinderPose predicted = t.hasPrev ? extrapolate(t.posePrev, t.pose) : t.pose;
    t.measured = false;
    t.good = false;

    bottle.project(t.pose, k, ref.trackPoints, lastPts_, lastVisible_);
    bottle.project(predicted, k, ref.trackPoints, predictedPts_, predictedVisible_);
    std::vector<cv::Point2f> refPts, prevPts, nextPts;
    for (std::size_t i = 0; i < ref.trackPoints.size(); i += 2) {
        const cv::Point2f& p = ref.trackPoints[i];
        if (!lastVisible_[i] || !predictedVisible_[i]) continue;
        const cv::Point2f a = lastPts_[i], b = predictedPts_[i];
        if (a.x < 8 || a.y < 8 || a.x > grey_.cols - 9 || a.y > grey_.rows - 9) continue;
        refPts.push_back(p);
        prevPts.push_back(a);
        nextPts.push_back(b);
    }
    if (static_cast<int>(refPts.size()) < options_.minTrackInliers || prevPyramid_.empty()) return;

    std::vector<cv::Point2f> a, b;
    followFlow(refPts, prevPts, nextPts, a, b);
    if (static_cast<int>(a.size()) < options_.minTrackInliers) return;
    CylinderPose flow = predicted;
    std::vector<uchar> mask;
    const int flowInliers = bottle.fit(a, b, k, 3.0, true, flow, mask, 200);
    if (flowInliers < options_.minTrackInliers) return;
    const Quad flowQuad = bottle.corners(flow, k);
    if (!saneQuad(flowQuad, ref, grey_.size())) return;

    CylinderPose anchored = flow;
    int expected = 0;
    const int inliers = refineOnBottle(labelIndex, flow, anchored, &expected, centreOf(flowQuad) - centreOf(bottle.corners(t.pose, k)));
    if (inliers < options_.minTrackInliers || inliers < options_.minTrackFraction * expected ||
        !saneQuad(bottle.corners(anchored, k), ref, grey_.size()))
        return;  // the reference no longer lines up with the frame: no measurement
    t.measured = true;
    t.inliers = inliers;
    t.good = inliers >= options_.goodTrackInliers && inliers >= options_.goodTrackFraction * expected;
    t.posePrev = t.pose;
    t.pose = anchored;
    t.hPrev = t.h;
    t.h = bottle.homography(anchored, k);
    t.hasPrev = true;
}

// Re-anchors a pose to the reference image: the reference is drawn on the
// glass where `guess` puts it, and the track points are followed from that
// picture into the frame; the pose fitted to them does not drift.
int LabelRecognizer::refineOnBottle(int labelIndex, const CylinderPose& guess, CylinderPose& out, int* expected, cv::Point2f motion,
                                    bool roughGuess) {
    if (expected) *expected = 0;
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    const CylinderModel& bottle = cylinders_[static_cast<std::size_t>(labelIndex)];
    const cv::Matx33d k = intrinsics_.matrix();
    const std::vector<cv::Point2f> outline = bottle.outline(guess, k);
    for (const auto& p : outline)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::abs(p.x) > 1e5f || std::abs(p.y) > 1e5f) return 0;
    cv::Rect roi = cv::boundingRect(outline);
    roi.x -= 16;
    roi.y -= 16;
    roi.width += 32;
    roi.height += 32;
    roi &= cv::Rect(0, 0, grey_.cols, grey_.rows);
    if (roi.width < 24 || roi.height < 24) return 0;

    // The reference at the pyramid level nearest the label's scale in the frame.
    const double scale = std::sqrt(std::max(1e-9, std::abs(cv::contourArea(outline))) / static_cast<double>(ref.size.area()));
    int level = 0;
    const std::vector<cv::Mat>* pyramid = referencePyramid(labelIndex);
    if (!pyramid) return 0;
    while (level + 1 < static_cast<int>(pyramid->size()) && scale * (1 << (level + 1)) <= 1.3) ++level;
    bottle.referenceMap(guess, k, roi, level, mapX_, roiMask_);
    cv::remap((*pyramid)[static_cast<std::size_t>(level)], warped_, mapX_, cv::noArray(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
              cv::Scalar(0));
    blendIntoFrame(roi);
    smearAlong(motion);

    bottle.project(guess, k, ref.trackPoints, lastPts_, lastVisible_);
    std::vector<cv::Point2f> refPts, from;
    int inFrame = 0;
    for (std::size_t i = 0; i < ref.trackPoints.size(); ++i) {
        if (!lastVisible_[i]) continue;
        const cv::Point2f& p = ref.trackPoints[i];
        const cv::Point2f q = lastPts_[i];
        if (q.x < 4 || q.y < 4 || q.x > grey_.cols - 5 || q.y > grey_.rows - 5) continue;
        ++inFrame;
        const cv::Point2f local(q.x - roi.x, q.y - roi.y);
        if (local.x < 2 || local.y < 2 || local.x > roi.width - 3 || local.y > roi.height - 3) continue;
        refPts.push_back(p);
        from.push_back(local);
    }
    if (expected) *expected = inFrame;
    if (static_cast<int>(from.size()) < options_.minTrackInliers) return 0;
    std::vector<cv::Point2f> to = from;
    std::vector<uchar> status;
    std::vector<float> err;
    cv::calcOpticalFlowPyrLK(blended_, grey_(roi), from, to, status, err, cv::Size(13, 13), 2,
                             cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 12, 0.03),
                             cv::OPTFLOW_USE_INITIAL_FLOW);
    std::vector<cv::Point2f> a, b;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (!status[i]) continue;
        const cv::Point2f d = to[i] - from[i];
        if (d.x * d.x + d.y * d.y > 400.0f) continue;  // anchoring only corrects small errors
        a.push_back(refPts[i]);
        b.emplace_back(to[i].x + roi.x, to[i].y + roi.y);
    }
    if (static_cast<int>(a.size()) < options_.minTrackInliers) return 0;
    out = guess;
    std::vector<uchar> mask;
    return bottle.fit(a, b, k, 2.0, !roughGuess, out, mask, 200);
}

// A detection of a label on a bottle, re-anchored and its appearance checked;
// false when it is not confirmed.
bool LabelRecognizer::confirmOnBottle(const Detection& d, Track& t) {
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(d.label));
    const CylinderModel& bottle = cylinders_[static_cast<std::size_t>(d.label)];
    const cv::Matx33d k = intrinsics_.matrix();
    CylinderPose pose = d.pose;
    int support = d.inliers;
    // The first pass corrects the detection's pose; when that moved the
    // label by more than half a pixel, a second one lines the reference up
    // with the frame again from there.
    bool refined = false;
    for (int pass = 0; pass < 2; ++pass) {
        CylinderPose next = pose;
        int expected = 0;
        const int inliers = refineOnBottle(d.label, pose, next, &expected, {0, 0}, pass == 0);
        const Quad before = bottle.corners(pose, k), after = bottle.corners(next, k);
        if (inliers < options_.minTrackInliers || !saneQuad(after, ref, grey_.size())) break;
        pose = next;
        support = std::max(inliers, d.inliers);
        refined = true;
        double moved = 0;
        for (std::size_t c = 0; c < 4; ++c) moved = std::max(moved, static_cast<double>(cv::norm(after[c] - before[c])));
        if (moved < 0.5) break;
    }
    if (!refined && d.inliers < 2 * options_.minInliers) return false;  // the reference does not line up with the frame
    if (appearanceOnBottle(d.label, pose) < options_.minAppearance) return false;  // same layout, not the same label
    t.measured = true;
    t.good = true;
    t.inliers = support;
    t.pose = pose;
    t.h = bottle.homography(pose, k);
    t.hasPrev = false;
    return true;
}

// The frame mapped back onto the label (unrolled from the glass) and compared
// with the reference, as for a flat label.
double LabelRecognizer::appearanceOnBottle(int labelIndex, const CylinderPose& pose) {
    const ReferenceLabel& ref = db_.label(static_cast<std::size_t>(labelIndex));
    const std::size_t level = static_cast<std::size_t>(db_.appearanceLevel(static_cast<std::size_t>(labelIndex)));
    const std::size_t sampleLevel = level >= 2 ? level - 2 : 0;
    cylinders_[static_cast<std::size_t>(labelIndex)].frameMaps(pose, intrinsics_.matrix(), ref.levelSize(static_cast<int>(sampleLevel)),
                                                               static_cast<int>(sampleLevel), mapX_, mapY_);
    cv::remap(grey_, appearanceWarp_, mapX_, mapY_, cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(0));
    if (ones_.size() != grey_.size()) ones_ = cv::Mat(grey_.size(), CV_8U, cv::Scalar(255));
    cv::remap(ones_, appearanceMask_, mapX_, mapY_, cv::INTER_NEAREST, cv::BORDER_CONSTANT, cv::Scalar(0));
    return appearanceOfSample(labelIndex, sampleLevel);
}

}  // namespace vision
