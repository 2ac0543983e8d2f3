/*
 * Draws a reference label at ever smaller widths on a plain frame and runs recognition on each
 * frame to find where it stops working. measureAcquisition drives this: acquisitionWidths gives
 * the widths, one of the two frame functions draws the picture and reports the true corners, and
 * the corners the recogniser reports are compared with those. Flat labels are pasted in, while
 * labels on a bottle are projected through a cylinder model.
 */
#include "platform/tracking/vision/LabelAcquisition.h"

#include "platform/tracking/vision/CylinderModel.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

std::vector<int> acquisitionWidths(cv::Size labelSize, const AcquisitionOptions& options) {
    std::vector<int> widths;
    if (labelSize.width <= 0 || labelSize.height <= 0) return widths;
    const double aspect = static_cast<double>(labelSize.width) / labelSize.height;
    // The largest step leaves a margin of a tenth of the frame around the label.
    double width = std::min({options.largestWidth, 0.9 * options.frameSize.width, 0.9 * options.frameSize.height * aspect});
    // `width` stays unrounded between steps, so rounding errors do not build up: 320, 272, 231.2,
    // 196.52 give 320, 272, 231, 197.
    for (; width >= options.smallestWidth; width *= options.step) {
        const int w = static_cast<int>(std::lround(width));
        // With a step near 1, neighbouring widths can round to the same pixel count, which is
        // tried once.
        if (widths.empty() || w < widths.back()) widths.push_back(w);
        // A step of 1 or more would never get below smallestWidth, so the loop ends after the
        // first width.
        if (options.step >= 1.0) break;
    }
    return widths;
}

cv::Mat acquisitionFrame(const cv::Mat& label, int width, const AcquisitionOptions& options, Quad* corners) {
    cv::Mat frame(options.frameSize, CV_8UC3, options.background);
    // A very flat label would round to height 0, which resize rejects.
    const int height = std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * label.rows / label.cols)));
    cv::Mat scaled;
    cv::resize(label, scaled, cv::Size(width, height), 0, 0, cv::INTER_AREA);
    if (scaled.channels() == 1) cv::cvtColor(scaled, scaled, cv::COLOR_GRAY2BGR);
    else if (scaled.channels() == 4) cv::cvtColor(scaled, scaled, cv::COLOR_BGRA2BGR);
    // The rectangle must lie inside the frame or taking frame(at) throws; widths from
    // acquisitionWidths leave room for it.
    const cv::Rect at((frame.cols - width) / 2, (frame.rows - height) / 2, width, height);
    scaled.copyTo(frame(at));
    if (corners) {
        const auto x0 = static_cast<float>(at.x), y0 = static_cast<float>(at.y);
        const auto x1 = static_cast<float>(at.x + width), y1 = static_cast<float>(at.y + height);
        *corners = {cv::Point2f{x0, y0}, cv::Point2f{x1, y0}, cv::Point2f{x1, y1}, cv::Point2f{x0, y1}};
    }
    return frame;
}

cv::Mat acquisitionFrameOnBottle(const ReferenceLabel& label, const cv::Mat& reference, int width, const AcquisitionOptions& options,
                                 Quad* corners) {
    const CylinderModel bottle(label);
    const cv::Matx33d k = CameraIntrinsics::fromFieldOfView(options.frameSize).matrix();
    // Facing the camera, far enough that its corners are `width` pixels apart.
    const std::vector<cv::Point3d> c = bottle.cornerPoints();
    CylinderPose pose;
    // Pinhole projection gives pixels = focal length * metres / depth, solved here for depth. With
    // a focal length of 600, corners 0.08 m apart and width 160, they must be 0.3 m away;
    // subtracting c[0].z turns that into the model origin's distance.
    pose.tvec = {0, 0, k(0, 0) * (c[1].x - c[0].x) / std::max(1, width) - c[0].z};
    cv::Mat map, onLabel;
    const cv::Rect all(0, 0, options.frameSize.width, options.frameSize.height);
    bottle.referenceMap(pose, k, all, 0, map, onLabel);
    cv::Mat image = reference, drawn;
    if (image.channels() == 1) cv::cvtColor(image, image, cv::COLOR_GRAY2BGR);
    cv::remap(image, drawn, map, cv::noArray(), cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat frame(options.frameSize, CV_8UC3, options.background);
    // Only pixels under the mask are copied, so the background stays around the label.
    drawn.copyTo(frame, onLabel);
    if (corners) *corners = bottle.corners(pose, k);
    return frame;
}

Acquisition measureAcquisition(const LabelDatabase& database, std::size_t index, const AcquisitionOptions& options,
                               const RecognizerOptions& recognizer) {
    Acquisition out;
    const ReferenceLabel& ref = database.label(index);
    const cv::Mat image = database.reference(index);
    if (image.empty()) return out;
    // Must match the camera acquisitionFrameOnBottle projects with, which it also derives from
    // frameSize.
    const CameraIntrinsics camera = CameraIntrinsics::fromFieldOfView(options.frameSize);
    for (const int width : acquisitionWidths(ref.size, options)) {
        Quad truth;
        const cv::Mat frame =
            ref.onBottle() ? acquisitionFrameOnBottle(ref, image, width, options, &truth) : acquisitionFrame(image, width, options, &truth);
        LabelRecognizer rec(database, camera, recognizer);  // fresh: one still frame, nothing tracked yet
        AcquisitionStep step;
        step.width = width;
        // At the default 0.1, width 320 allows 32 pixels; below width 20 the floor of 2 pixels
        // applies.
        const double tolerance = std::max(2.0, options.cornerTolerance * width);
        for (const auto& seen : rec.process(frame).labels) {
            if (seen.labelIndex != static_cast<int>(index)) {
                if (step.seenAs.empty()) step.seenAs = seen.name;
                continue;
            }
            double worst = 0;
            for (std::size_t c = 0; c < 4; ++c)
                worst = std::max(worst, static_cast<double>(cv::norm(seen.corners[c] - truth[c])));
            step.acquired = worst <= tolerance;
        }
        if (out.seenAs.empty()) out.seenAs = step.seenAs;
        out.steps.push_back(step);
        // Misses before the first success do not end the search. If 320 fails, 272 and 231 succeed
        // and 197 fails, the result is smallestWidth 231 and failedWidth 197.
        if (step.acquired) {
            out.smallestWidth = width;
        } else if (out.smallestWidth > 0) {
            out.failedWidth = width;
            break;
        }
    }
    return out;
}

}  // namespace vision
