#include "platform/tracking/vision/BottleViews.h"

#include "platform/tracking/vision/CylinderModel.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <cmath>

namespace vision {

namespace {

// The views: the bottle facing the camera, and turned this far either way.
constexpr double kTurnDegrees = 30.0;
constexpr double kKeypointShare = 0.25;  // of LabelDatabaseOptions::featuresPerLabel, per view
constexpr float kMinNewBits = 64;        // of 256: how far a view's descriptor must be from every one the label has

}  // namespace

void addBottleViews(ReferenceLabel& label, const cv::Mat& grey, const LabelDatabaseOptions& options) {
    if (!label.onBottle() || grey.size() != label.size || grey.type() != CV_8UC1) return;
    const CylinderModel bottle(label);
    const double r = bottle.radius(), perPixel = label.widthMetres / label.size.width;
    const double distance = 0.3;
    // A camera seeing the label's middle at the reference's own scale.
    const double f = distance / perPixel;
    const cv::Size size(static_cast<int>(2.4 * r / perPixel) + 64, label.size.height + 64);
    const cv::Matx33d k(f, 0, 0.5 * size.width, 0, f, 0.5 * size.height, 0, 0, 1);
    auto orb = cv::ORB::create(std::max(20, static_cast<int>(options.featuresPerLabel * kKeypointShare)), 1.2f, 8, 31, 0, 2,
                               cv::ORB::HARRIS_SCORE, 31, 10);
    for (const double sign : {0.0, -1.0, 1.0}) {
        const double turn = sign * kTurnDegrees * CV_PI / 180.0;
        CylinderPose pose;
        pose.rvec = {0, turn, 0};
        // Turned about the bottle's axis, which stays on the line of sight.
        const cv::Vec3d axis(0, 0, distance + r);
        pose.tvec = axis - r * cv::Vec3d(std::sin(turn), 0, std::cos(turn));
        cv::Mat map, onLabel, view;
        bottle.referenceMap(pose, k, cv::Rect(0, 0, size.width, size.height), 0, map, onLabel);
        cv::remap(grey, view, map, cv::noArray(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
        view.setTo(cv::Scalar(128), ~onLabel);
        cv::erode(onLabel, onLabel, cv::getStructuringElement(cv::MORPH_RECT, {7, 7}));
        std::vector<cv::KeyPoint> kps;
        cv::Mat desc;
        orb->detectAndCompute(view, onLabel, kps, desc);
        // Keep those where the label is foreshortened: its outer thirds when
        // the bottle faces the camera, else the side turned away.
        std::vector<cv::Point2f> kept;
        cv::Mat keptDesc;
        for (std::size_t i = 0; i < kps.size(); ++i) {
            const cv::Vec2f at = map.at<cv::Vec2f>(cvRound(kps[i].pt.y), cvRound(kps[i].pt.x));
            const double across = (at[0] - 0.5 * label.size.width) / label.size.width;  // -0.5 .. 0.5
            if (sign == 0 ? std::abs(across) > 1.0 / 6.0 : across * sign < -1.0 / 6.0) {
                kept.emplace_back(at[0], at[1]);
                keptDesc.push_back(desc.row(static_cast<int>(i)));
            }
        }
        // A descriptor close to one the label has already would only be the
        // runner-up of its twin in the matcher's ratio test, and lose both.
        if (keptDesc.empty()) continue;
        std::vector<cv::DMatch> nearest;
        cv::BFMatcher(cv::NORM_HAMMING).match(keptDesc, label.descriptors, nearest);
        for (const auto& m : nearest)
            if (m.distance >= kMinNewBits) {
                label.keypoints.push_back(kept[static_cast<std::size_t>(m.queryIdx)]);
                label.descriptors.push_back(keptDesc.row(m.queryIdx));
            }
    }
}

}  // namespace vision
