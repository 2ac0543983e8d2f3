#include "platform/tracking/vision/ReferenceExtraction.h"

#include "platform/tracking/vision/GreyPng.h"
#include "platform/tracking/vision/StrongCorners.h"

#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

namespace {

// Images of other depths are stretched from their own range to 0-255: 16-bit values from 1000 to
// 5000 map to 0 and 255. A constant image has no range to divide by and is converted unscaled.
// Channel counts other than 1, 3 and 4 give an empty result, which the caller reports.
cv::Mat toGrey8(const cv::Mat& image) {
    cv::Mat m = image;
    if (m.depth() != CV_8U) {
        double lo = 0, hi = 0;
        // minMaxLoc() needs a single channel; the reshaped view lets it see the channels together,
        // so they share one scale and keep their balance.
        cv::minMaxLoc(m.reshape(1), &lo, &hi);
        m.convertTo(m, CV_8U, hi > lo ? 255.0 / (hi - lo) : 1.0, hi > lo ? -lo * 255.0 / (hi - lo) : 0.0);
    }
    cv::Mat grey;
    if (m.channels() == 3) cv::cvtColor(m, grey, cv::COLOR_BGR2GRAY);
    else if (m.channels() == 4) cv::cvtColor(m, grey, cv::COLOR_BGRA2GRAY);
    else if (m.channels() == 1) grey = m.clone();
    return grey;
}

// Strong corners spread over the label: a grid of cells, the best corner of
// each cell first, then the next best, up to `count`.
std::vector<cv::Point2f> spreadTrackPoints(const cv::Mat& grey, int count) {
    const int margin = 6;
    const double minDistance = std::max(4.0, std::sqrt(grey.total() / (count * 3.0)));
    std::vector<cv::Point2f> candidates = strongCorners(grey, count * 4, 0.01, minDistance);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](const cv::Point2f& p) {
                                        return p.x < margin || p.y < margin ||
                                               p.x > grey.cols - margin || p.y > grey.rows - margin;
                                    }),
                     candidates.end());
    const int grid = 8;
    std::vector<std::vector<cv::Point2f>> cells(grid * grid);
    for (const auto& p : candidates) {  // candidates come strongest first
        const int cx = std::min(grid - 1, static_cast<int>(p.x * grid / grey.cols));
        const int cy = std::min(grid - 1, static_cast<int>(p.y * grid / grey.rows));
        cells[static_cast<std::size_t>(cy * grid + cx)].push_back(p);
    }
    std::vector<cv::Point2f> out;
    for (std::size_t round = 0; static_cast<int>(out.size()) < count; ++round) {
        bool any = false;
        for (auto& cell : cells) {
            if (round < cell.size()) {
                any = true;
                if (static_cast<int>(out.size()) < count) out.push_back(cell[round]);
            }
        }
        if (!any) break;
    }
    return out;
}

}  // namespace

std::string referenceName(const std::string& name, const std::string& path) {
    return "reference image '" + name + "'" + (path.empty() ? "" : " (" + path + ")");
}

bool extractReference(const std::string& name, const cv::Mat& image, double widthMetres, const std::string& path,
                      const LabelDatabaseOptions& options, ReferenceLabel& label, std::string& problem, cv::Mat* reference) {
    const std::string who = referenceName(name, path);
    if (image.empty()) {
        problem = (who + ": empty image; left out");
        return false;
    }
    cv::Mat grey = toGrey8(image);
    if (grey.empty()) {
        problem = (who + ": unsupported pixel format; left out");
        return false;
    }
    label = ReferenceLabel{};
    label.name = name;
    label.path = path;
    label.widthMetres = widthMetres > 0 ? widthMetres : options.defaultWidthMetres;
    const int side = std::max(grey.cols, grey.rows);
    const int maxSide = std::min(options.maxReferenceSide, kMaxReferenceSide);
    if (side > maxSide) {
        label.sourceScale = static_cast<double>(maxSide) / side;
        cv::resize(grey, grey, cv::Size(), label.sourceScale, label.sourceScale, cv::INTER_AREA);
    }
    label.size = grey.size();
    if (std::min(grey.cols, grey.rows) < 48) {
        problem = (who + ": " + std::to_string(grey.cols) + "x" + std::to_string(grey.rows) +
             " pixels is too small to track (at least 48 pixels a side); left out");
        return false;
    }

    // Keypoints over three octaves (full, half, quarter size), each with its
    // own budget, so that labels seen small in the frame still find matches.
    // Each octave is padded with its mirror image before ORB, which otherwise
    // keeps 31 pixels off the image border: at quarter size that would leave
    // only the middle of the label, and a small label in the frame would
    // have little to match.
    static const double share[3] = {0.35, 0.30, 0.35};
    const int pad = 31;
    cv::Mat octave = grey, padded, mask;
    for (int o = 0; o < 3; ++o) {
        if (o > 0) cv::pyrDown(octave, octave);
        if (std::min(octave.cols, octave.rows) < 40) break;
        cv::copyMakeBorder(octave, padded, pad, pad, pad, pad, cv::BORDER_REFLECT_101);
        mask = cv::Mat::zeros(padded.size(), CV_8U);
        mask(cv::Rect(pad, pad, octave.cols, octave.rows)).setTo(255);
        auto orb = cv::ORB::create(std::max(20, static_cast<int>(options.featuresPerLabel * share[o])), 1.19f, 4, 31, 0, 2,
                                   cv::ORB::HARRIS_SCORE, 31, 10);
        std::vector<cv::KeyPoint> kps;
        cv::Mat desc;
        orb->detectAndCompute(padded, mask, kps, desc);
        const float f = static_cast<float>(1 << o);
        for (const auto& k : kps)
            label.keypoints.push_back((k.pt - cv::Point2f(pad, pad) + cv::Point2f(0.5f, 0.5f)) * f - cv::Point2f(0.5f, 0.5f));
        label.descriptors.push_back(desc);
    }
    const int found = static_cast<int>(label.keypoints.size());
    if (found < options.minKeypoints) {
        problem = (who + ": too poor to track: " + std::to_string(found) + " keypoints, at least " +
             std::to_string(options.minKeypoints) + " needed; left out");
        return false;
    }
    label.trackPoints = spreadTrackPoints(grey, options.trackPoints);
    if (static_cast<int>(label.trackPoints.size()) < 24) {
        problem = (who + ": too poor to track: " + std::to_string(label.trackPoints.size()) +
             " trackable corners, at least 24 needed; left out");
        return false;
    }
    if (!keepReference(grey, label)) {
        problem = who + ": cannot be compressed; left out";
        return false;
    }
    if (reference) *reference = grey;
    return true;
}

int pyramidLevels(cv::Size size) {
    int levels = 1;
    while (levels < 5 && std::min(size.width, size.height) >= 40) {
        size = {(size.width + 1) / 2, (size.height + 1) / 2};
        ++levels;
    }
    return levels;
}

void buildPyramid(const cv::Mat& grey, int levels, std::vector<cv::Mat>& out) {
    out.resize(static_cast<std::size_t>(std::max(1, levels)));
    out[0] = grey;
    for (std::size_t l = 1; l < out.size(); ++l) cv::pyrDown(out[l - 1], out[l]);
}

bool keepReference(const cv::Mat& grey, ReferenceLabel& label) {
    label.size = grey.size();
    label.levels = pyramidLevels(grey.size());
    label.thumbnailLevel = 0;
    while (label.thumbnailLevel + 1 < label.levels && label.levelSize(label.thumbnailLevel).width > 64) ++label.thumbnailLevel;
    // Kept at 128 grey levels: 8 % fewer bytes than all 256 for the app's
    // labels, and lined up with a frame as well (at 64 levels a label seen
    // turned on its bottle was placed up to twice as far off).
    cv::Mat levels(1, 256, CV_8U), kept;
    for (int v = 0; v < 256; ++v) levels.at<uchar>(v) = static_cast<uchar>((v & ~1) + 1);  // the middle of its two greys
    cv::LUT(grey, levels, kept);
    // The thumbnail from what is kept, as a saved database makes it again.
    cv::Mat level = kept;
    for (int l = 0; l < label.thumbnailLevel; ++l) cv::pyrDown(level, level);
    label.extractedThumbnail = level.clone();
    return encodeGreyPng(kept, label.referencePng);
}

}  // namespace vision
