#include "platform/tracking/vision/LabelHeatmap.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <vector>
#include <cmath>
#include <cstdio>
#include <string>

namespace vision {

namespace {

const cv::Scalar distinctColour{80, 230, 60};    // green: features the matcher can use
const cv::Scalar sharedColour{0, 160, 255};      // orange: alike on another label
const cv::Scalar repeatedColour{60, 40, 230};    // red: alike elsewhere on this label
const cv::Scalar alikeColour{255, 120, 20};      // blue: looks like the nearest label
const cv::Scalar ink{40, 40, 40};

cv::Mat toBgr(const cv::Mat& picture, cv::Size size) {
    cv::Mat bgr;
    if (picture.channels() == 1) cv::cvtColor(picture, bgr, cv::COLOR_GRAY2BGR);
    else if (picture.channels() == 4) cv::cvtColor(picture, bgr, cv::COLOR_BGRA2BGR);
    else bgr = picture.clone();
    if (bgr.depth() != CV_8U) bgr.convertTo(bgr, CV_8U);
    if (bgr.size() != size) cv::resize(bgr, bgr, size, 0, 0, cv::INTER_AREA);
    return bgr;
}

// The label washed out to a pale grey, so that coloured marks stand out on it.
cv::Mat washedOut(const cv::Mat& bgr) {
    cv::Mat grey;
    cv::cvtColor(bgr, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(grey, CV_8U, 0.45, 140);
    cv::cvtColor(grey, grey, cv::COLOR_GRAY2BGR);
    return grey;
}

// Features: a warm glow where usable features are dense, and a dot per
// feature coloured by how the matcher sees it.
cv::Mat featurePanel(const cv::Mat& bgr, const ReferenceLabel& label, const LabelQuality& q) {
    cv::Mat panel = washedOut(bgr);
    cv::Mat density = cv::Mat::zeros(label.size, CV_32F);
    for (std::size_t k = 0; k < label.keypoints.size(); ++k) {
        if (k < q.featureKinds.size() && q.featureKinds[k] != FeatureKind::Distinct) continue;
        const cv::Point2f at = label.keypoints[k].point();
        const cv::Point p(std::clamp(cvRound(at.x), 0, label.size.width - 1), std::clamp(cvRound(at.y), 0, label.size.height - 1));
        density.at<float>(p) += 1.0f;
    }
    const double sigma = std::max(label.size.width, label.size.height) / 30.0;
    cv::GaussianBlur(density, density, cv::Size(), sigma);
    // Full glow from the density of the densest few per cent of the label,
    // so that one crowded spot (small lettering) does not dim all others.
    std::vector<float> values(density.begin<float>(), density.end<float>());
    const auto top = values.begin() + static_cast<std::ptrdiff_t>(values.size() * 97 / 100);
    std::nth_element(values.begin(), top, values.end());
    const double full = *top;
    if (full > 0) {
        cv::Mat level;
        density.convertTo(level, CV_8U, 255.0 / full);
        cv::Mat glow;
        cv::applyColorMap(level, glow, cv::COLORMAP_INFERNO);
        cv::Mat alpha;
        level.convertTo(alpha, CV_32F, 0.75 / 255.0);
        cv::Mat alpha3;
        cv::cvtColor(alpha, alpha3, cv::COLOR_GRAY2BGR);
        cv::Mat a, b;
        panel.convertTo(a, CV_32FC3);
        glow.convertTo(b, CV_32FC3);
        cv::Mat mixed = a.mul(cv::Scalar::all(1.0) - alpha3) + b.mul(alpha3);
        mixed.convertTo(panel, CV_8UC3);
    }
    for (std::size_t k = 0; k < label.keypoints.size(); ++k) {
        const FeatureKind kind = k < q.featureKinds.size() ? q.featureKinds[k] : FeatureKind::Distinct;
        const cv::Scalar& colour = kind == FeatureKind::Distinct ? distinctColour
                                   : kind == FeatureKind::Shared ? sharedColour
                                                                 : repeatedColour;
        cv::circle(panel, label.keypoints[k].point(), 2, colour, cv::FILLED, cv::LINE_AA);
    }
    return panel;
}

// Likeness: the label in its colours, veiled in blue where it looks like
// its nearest neighbour at the scale of the recogniser's appearance check.
cv::Mat likenessPanel(const cv::Mat& bgr, const LabelQuality& q) {
    cv::Mat panel = bgr.clone();
    if (q.indistinct.empty() || q.indistinct.size() != panel.size()) return panel;
    cv::Mat a, alpha3;
    panel.convertTo(a, CV_32FC3);
    cv::Mat alpha = q.indistinct * 0.55;
    cv::cvtColor(alpha, alpha3, cv::COLOR_GRAY2BGR);
    cv::Mat veil(panel.size(), CV_32FC3, alikeColour);
    cv::Mat mixed = a.mul(cv::Scalar::all(1.0) - alpha3) + veil.mul(alpha3);
    mixed.convertTo(panel, CV_8UC3);
    return panel;
}

void text(cv::Mat& img, const std::string& s, cv::Point at, double scale, const cv::Scalar& colour, int thickness = 1) {
    cv::putText(img, s, at, cv::FONT_HERSHEY_SIMPLEX, scale, colour, thickness, cv::LINE_AA);
}

void legendDot(cv::Mat& img, cv::Point at, const cv::Scalar& colour, const std::string& s) {
    cv::circle(img, at + cv::Point(5, -5), 5, colour, cv::FILLED, cv::LINE_AA);
    text(img, s, at + cv::Point(16, 0), 0.45, ink);
}

}  // namespace

cv::Mat drawHeatmap(const cv::Mat& picture, const ReferenceLabel& label, const LabelQuality& q, int score) {
    const cv::Mat bgr = toBgr(picture, label.size);
    cv::Mat left = featurePanel(bgr, label, q);
    cv::Mat right = likenessPanel(bgr, q);
    // Every label is shown at about the same size, its longer side 500 px.
    const double show = 500.0 / std::max(label.size.width, label.size.height);
    if (std::abs(show - 1.0) > 0.01) {
        const int interpolation = show > 1 ? cv::INTER_NEAREST : cv::INTER_AREA;
        cv::resize(left, left, cv::Size(), show, show, interpolation);
        cv::resize(right, right, cv::Size(), show, show, interpolation);
    }

    const int margin = 16, header = 44, line = 22;
    const int w = left.cols, h = left.rows;
    const int width = std::max(3 * margin + 2 * w, 440);
    cv::Mat out(header + h + 10 + 3 * line + margin, width, CV_8UC3, cv::Scalar(248, 248, 248));
    const int x0 = (width - (2 * w + margin)) / 2;
    left.copyTo(out(cv::Rect(x0, header, w, h)));
    right.copyTo(out(cv::Rect(x0 + w + margin, header, w, h)));

    char title[160];
    std::snprintf(title, sizeof title, "%s   score %d", q.name.c_str(), score);
    text(out, title, {margin, 30}, 0.75, ink, 2);
    int y = header + h + 10 + 14;
    legendDot(out, {margin, y}, distinctColour, "usable");
    legendDot(out, {margin + 90, y}, sharedColour, "also on other labels");
    legendDot(out, {margin + 280, y}, repeatedColour, "repeated");
    y += line;
    text(out, "left, glow: where usable features are dense", {margin, y}, 0.45, ink);
    y += line;
    if (q.nearest.empty()) {
        text(out, "right: no other label to compare with", {margin, y}, 0.45, ink);
    } else {
        char alike[200];
        std::snprintf(alike, sizeof alike, "right, blue: where it looks like %s (appearance %.2f%s)", q.nearest.c_str(), q.appearance,
                      q.tooClose ? ", too close" : "");
        text(out, alike, {margin, y}, 0.45, q.tooClose ? repeatedColour : ink);
    }
    return out;
}

}  // namespace vision
