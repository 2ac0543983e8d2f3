/*
 * Renders frames of flat labels moving over a table, with the true corners, pose and visible share
 * of each label. For every frame, next() takes one pose from motionAt, warps the table and then
 * the labels through it, and records the truth. Hand, lighting, blur and noise are laid over that
 * in this order; of these, only the hand changes the truth. The frame counter and noise generator
 * carry over between calls, so frames come strictly in sequence. makeDistractorFrame makes single
 * frames from the same kind of table, without truth.
 */
#include "tools/vision/testkit/SequenceGenerator.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace vision {

namespace {

cv::Matx33d rotX(double a) { return {1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)}; }
cv::Matx33d rotY(double a) { return {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)}; }
cv::Matx33d rotZ(double a) { return {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1}; }

// Eases from 0 to 1 with no slope at either end; 0.25 gives about 0.16. The clamp holds the value
// at 0 before and 1 after, which the out-of-view ramps in motionAt rely on.
double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// Maps a point through the homography and divides by the third coordinate, which must not be zero:
// the point may not lie in the camera's own plane.
cv::Point2f applyH(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d v = h * cv::Vec3d(p.x, p.y, 1.0);
    return {static_cast<float>(v[0] / v[2]), static_cast<float>(v[1] / v[2])};
}

}  // namespace

cv::Mat makeTableTexture(cv::Size size, std::uint64_t seed) {
    cv::RNG rng(seed * 7919u + 17u);
    cv::Mat wood(size, CV_32FC3);
    const cv::Vec3f base(static_cast<float>(rng.uniform(40, 90)), static_cast<float>(rng.uniform(70, 120)),
                         static_cast<float>(rng.uniform(110, 170)));
    // Low-frequency noise, upsampled, bends the grain.
    cv::Mat warpNoise(size.height / 32 + 2, size.width / 32 + 2, CV_32F);
    rng.fill(warpNoise, cv::RNG::UNIFORM, -1.0, 1.0);
    // About one noise value per 32 pixels is stretched smoothly over the table, so neighbouring
    // pixels bend together and the grain curves instead of breaking up.
    cv::resize(warpNoise, warpNoise, size, 0, 0, cv::INTER_CUBIC);
    const double freq = rng.uniform(0.05, 0.12), bend = rng.uniform(8.0, 20.0);
    for (int y = 0; y < size.height; ++y) {
        auto* row = wood.ptr<cv::Vec3f>(y);
        const float* n = warpNoise.ptr<float>(y);
        for (int x = 0; x < size.width; ++x) {
            // The sine runs mainly down the image, making stripes about 52 to 126 pixels apart,
            // and the noise shifts them by up to roughly 20 pixels. The brightness factor k then
            // lies between 0.75 and 1.10.
            const double g = 0.5 + 0.5 * std::sin(freq * (y + bend * n[x]) + 0.002 * x);
            const float k = static_cast<float>(0.75 + 0.35 * g * g);
            row[x] = base * k;
        }
    }
    cv::Mat out;
    wood.convertTo(out, CV_8UC3);
    // Planks.
    for (int y = rng.uniform(40, 120); y < size.height; y += rng.uniform(120, 220))
        cv::line(out, {0, y}, {size.width, y}, cv::Scalar(base[0] * 0.4, base[1] * 0.4, base[2] * 0.4), 2);
    // Clutter: coasters, a cloth, crumbs, a printed menu with words.
    for (int i = 0; i < 10; ++i) {
        const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
        if (i % 3 == 0) cv::circle(out, c, rng.uniform(20, 60), colour, cv::FILLED, cv::LINE_AA);
        else if (i % 3 == 1) cv::rectangle(out, c, c + cv::Point(rng.uniform(30, 120), rng.uniform(20, 80)), colour, cv::FILLED);
        else cv::ellipse(out, c, cv::Size(rng.uniform(10, 50), rng.uniform(5, 20)), rng.uniform(0, 180), 0, 360, colour, 3, cv::LINE_AA);
    }
    static const char* words[] = {"MENU", "QUESO", "PAN", "OLIVAS", "CAFE", "TAPAS", "JAMON", "VINO", "AGUA", "2x1"};
    for (int i = 0; i < 8; ++i) {
        const cv::Point p(rng.uniform(0, size.width), rng.uniform(0, size.height));
        // The bound 10 is the length of words and must change with it.
        cv::putText(out, words[rng.uniform(0, 10)], p, cv::FONT_HERSHEY_SIMPLEX, rng.uniform(0.5, 1.4),
                    cv::Scalar(rng.uniform(0, 80), rng.uniform(0, 80), rng.uniform(0, 80)), 2, cv::LINE_AA);
    }
    return out;
}

// Prepares what stays the same for the whole clip: intrinsics, label pyramids, table and wave
// phases. Each label needs a non-empty image, since labelHomography divides by its column count.
// options_ must be declared before rng_, because members are initialised in declaration order and
// the seed is read from it.
SequenceGenerator::SequenceGenerator(std::vector<SequenceLabel> labels, SequenceOptions options)
    : labels_(std::move(labels)), options_(std::move(options)), rng_(options_.seed * 104729u + 3u) {
    intrinsics_ = CameraIntrinsics::fromFieldOfView(options_.frameSize, options_.hfovDegrees);
    for (const auto& l : labels_) {
        std::vector<cv::Mat> pyr{l.image};
        // Halves the image until it has five levels or its shorter side is 32 or less. A 400x500
        // label gives 200x250, 100x125, 50x63 and 25x32.
        while (pyr.size() < 5 && std::min(pyr.back().cols, pyr.back().rows) > 32) {
            cv::Mat d;
            cv::pyrDown(pyr.back(), d);
            pyr.push_back(d);
        }
        labelPyramids_.push_back(std::move(pyr));
    }
    background_ = makeTableTexture({1024, 768}, options_.seed);
    backgroundMetresPerPixel_ = 1.4 / 1024.0;
    // A generator of its own keeps the phases apart from the noise in rng_. Once they are set,
    // motionAt depends on time alone and can be asked about any moment, as the blur does. It uses
    // phases 0 to 13 and the lighting 14 to 16.
    cv::RNG phases(options_.seed * 31u + 5u);
    for (int i = 0; i < 24; ++i) phase_.push_back(phases.uniform(0.0, 2 * CV_PI));
}

// A hand-held camera: slow sway, a few quicker moves and a tremor, applied to
// the pose of the label plane in the camera frame.
SequenceGenerator::Motion SequenceGenerator::motionAt(double t) const {
    const double m = options_.motion;
    // The motion setting multiplies the frequency as well, while the amplitudes below stop growing
    // at 1 or 1.5. At 1.6 the camera therefore tilts no further than at 1 but sways 1.6 times as
    // fast; at 0 it stands still.
    auto wave = [&](int k, double amp, double hz) { return amp * std::sin(2 * CV_PI * hz * m * t + phase_[static_cast<std::size_t>(k)]); };
    const double tiltX = (wave(0, 0.35, 0.13) + wave(1, 0.12, 0.41)) * std::min(1.0, m);
    const double tiltY = (wave(2, 0.38, 0.11) + wave(3, 0.10, 0.37)) * std::min(1.0, m);
    const double roll = (wave(4, 0.45, 0.09) + wave(5, 0.10, 0.53)) * std::min(1.0, m);
    double meanDistance = options_.distanceMetres, sway = 0.30;
    // The zoom changes distance by the same ratio in every frame, so the label grows evenly: from
    // 1.6 m to 0.4 m it is at 0.8 m halfway. Dividing by frames - 1 puts the end distance on the
    // last frame, and a single frame starts there. The smaller sway keeps the zoom from being
    // hidden.
    if (options_.zoomFromMetres > 0) {
        const double u = options_.frames > 1 ? std::clamp(t * options_.fps / (options_.frames - 1), 0.0, 1.0) : 1.0;
        meanDistance = options_.zoomFromMetres * std::pow(options_.distanceMetres / options_.zoomFromMetres, u);
        sway = 0.05;
    }
    // The waves add up to at most 0.38, so the distance stays above 0.6 of its mean and the label
    // plane's origin remains in front of the camera.
    const double z = meanDistance * (1.0 + (wave(6, sway, 0.12) + wave(7, 0.08, 0.47)) * std::min(1.0, m));
    const double tremor = 0.0008 * m;
    double x = (wave(8, 0.030, 0.17) + wave(9, 0.012, 0.71) + wave(10, 1.0, 9.0) * tremor) * std::min(1.5, m);
    double y = (wave(11, 0.022, 0.19) + wave(12, 0.010, 0.83) + wave(13, 1.0, 11.0) * tremor) * std::min(1.5, m);
    // Out-of-view passages: swing sideways far enough to lose every label.
    const double halfWidth = z * intrinsics_.cx / intrinsics_.fx;
    for (const auto& [first, last] : options_.outOfView) {
        // Both ramps lie inside the passage, so the swing starts at a and is over by b. A passage
        // of 3 s has ramps of 0.4 s, one of 1 s has 0.3 s. The last frame must be greater than the
        // first, or the ramp would not be positive.
        const double a = first / options_.fps, b = last / options_.fps, ramp = std::min(0.4, 0.3 * (b - a));
        const double s = smoothstep((t - a) / ramp) * (1.0 - smoothstep((t - (b - ramp)) / ramp));
        x += s * (halfWidth * 2.6 + 0.15);
    }
    // The product acts from right to left: the tilts come first, then the roll about the viewing
    // axis.
    return {rotZ(roll) * rotX(tiltX) * rotY(tiltY), cv::Vec3d(x, y, z)};
}

// Maps label pixels to frame pixels. toPlane turns pixels into metres around the label's offset:
// at 400 pixels and 0.08 m, columns 0 and 400 land 0.04 m left and right of it. The plane has z =
// 0, so the rotation's third column drops out and the translation takes its place in rt.
cv::Matx33d SequenceGenerator::labelHomography(const Motion& mo, std::size_t i) const {
    const auto& l = labels_[i];
    const double s = l.widthMetres / l.image.cols;
    const cv::Matx33d toPlane(s, 0, l.offsetMetres.x - 0.5 * l.image.cols * s, 0, s, l.offsetMetres.y - 0.5 * l.image.rows * s, 0, 0, 1);
    const cv::Matx33d& r = mo.rotation;
    const cv::Matx33d rt(r(0, 0), r(0, 1), mo.translation[0], r(1, 0), r(1, 1), mo.translation[1], r(2, 0), r(2, 1), mo.translation[2]);
    return intrinsics_.matrix() * rt * toPlane;
}

// Returns false once all frames are done and leaves both arguments as they were. Otherwise truth
// gets one entry per label, in the order given to the constructor.
bool SequenceGenerator::next(cv::Mat& frame, std::vector<LabelTruth>& truth) {
    if (frame_ >= options_.frames) return false;
    const double dt = 1.0 / options_.fps;
    const double t = frame_ * dt;
    const cv::Size size = options_.frameSize;
    const Motion mo = motionAt(t);
    const cv::Matx33d k = intrinsics_.matrix();

    // Background: a table plane 0.25 m behind the label plane.
    {
        const double s = backgroundMetresPerPixel_;
        const cv::Matx33d toPlane(s, 0, -0.5 * background_.cols * s, 0, s, -0.5 * background_.rows * s, 0, 0, 1);
        // The offset is turned with the label plane, so the table stays parallel to it but shifts
        // differently in the image as the camera tilts.
        const cv::Vec3d tb = mo.translation + mo.rotation * cv::Vec3d(0, 0, 0.25);
        const cv::Matx33d& r = mo.rotation;
        const cv::Matx33d rt(r(0, 0), r(0, 1), tb[0], r(1, 0), r(1, 1), tb[1], r(2, 0), r(2, 1), tb[2]);
        // This warp fills the whole frame, mirroring the table past its edges, and so must come
        // before the labels, which leave pixels outside themselves untouched.
        cv::warpPerspective(background_, frame, k * rt * toPlane, size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    }

    truth.assign(labels_.size(), LabelTruth{});
    std::vector<cv::Mat> labelMasks(labels_.size());
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const auto& l = labels_[i];
        const cv::Matx33d h = labelHomography(mo, i);
        const double w = l.image.cols, hgt = l.image.rows;
        truth[i].corners = {applyH(h, {0, 0}), applyH(h, {w, 0}), applyH(h, {w, hgt}), applyH(h, {0, hgt})};
        const double lw = l.widthMetres, lh = lw * hgt / w;
        truth[i].pose.rotation = mo.rotation;
        // The pose refers to the label's own centre, so its offset is rotated into the camera
        // frame and added.
        truth[i].pose.translation = mo.translation + mo.rotation * cv::Vec3d(l.offsetMetres.x, l.offsetMetres.y, 0);
        (void)lh;
        // Warp from the pyramid level nearest the label's size in the frame.
        const double area = std::abs(cv::contourArea(std::vector<cv::Point2f>(truth[i].corners.begin(), truth[i].corners.end())));
        const double scale = std::sqrt(area / (w * hgt));
        // Picks the smallest level that need not be enlarged more than 1.2 times, since shrinking
        // a large image with linear sampling would flicker. At scale 0.25, level 2 is drawn at
        // 1.0; level 3 would need 2.0 and is refused.
        std::size_t level = 0;
        while (level + 1 < labelPyramids_[i].size() && scale * (1 << (level + 1)) <= 1.2) ++level;
        // Takes pixels of the chosen level to full-size coordinates, which h expects. At level 2,
        // f is 4 and pixel 0 goes to 1.5.
        const double f = static_cast<double>(1 << level);
        const cv::Matx33d fromLevel(f, 0, 0.5 * (f - 1), 0, f, 0.5 * (f - 1), 0, 0, 1);
        cv::warpPerspective(labelPyramids_[i][level], frame, h * fromLevel, size, cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
        labelMasks[i] = cv::Mat::zeros(size, CV_8U);
        std::vector<cv::Point> poly;
        bool inFront = true;
        for (const auto& c : truth[i].corners) {
            // Corners far outside the frame could overflow an int when rounded, so they are
            // limited first. The corners in truth keep their full values.
            poly.emplace_back(cvRound(std::clamp(c.x, -1e5f, 1e5f)), cvRound(std::clamp(c.y, -1e5f, 1e5f)));
        }
        const cv::Vec3d centre = truth[i].pose.translation;
        // With its centre behind the camera or within 2 cm of it, a label gets an empty mask and
        // counts as not visible.
        if (centre[2] <= 0.02) inFront = false;
        if (inFront) cv::fillConvexPoly(labelMasks[i], poly, cv::Scalar(255));
        // Pixels inside the frame divided by the area of the whole projected label: 5000 of 20000
        // gives 0.25. Filled edge pixels can push the count slightly over the area, hence the
        // limit of 1.
        truth[i].visible = area > 1 && inFront ? std::min(1.0, cv::countNonZero(labelMasks[i]) / area) : 0.0;
        // Copied before the hand is drawn, so inFrame ignores covering while visible is lowered
        // further down.
        truth[i].inFrame = truth[i].visible;
    }

    // A hand passes over the first label during the middle third.
    if (options_.occlusion && !labels_.empty()) {
        // With 300 frames the hand is present from frame 90 to 209.
        const double a = options_.frames * 0.3, b = options_.frames * 0.7;
        if (frame_ >= a && frame_ < b) {
            const double u = (frame_ - a) / (b - a);  // 0..1
            const Quad& q = truth[0].corners;
            const cv::Point2f centre = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
            const double labelW = cv::norm(q[1] - q[0]), labelH = cv::norm(q[3] - q[0]);
            // Enters from the right, covers up to about half of the label, leaves to the right.
            const double reach = std::sin(CV_PI * u);
            // The palm's centre moves from 1.25 label widths right of the label's centre to 0.4
            // and back, with a slight bob up and down.
            const cv::Point2d palm(centre.x + labelW * (1.25 - 0.85 * reach), centre.y + labelH * 0.15 * std::sin(6.0 * u));
            cv::Mat handMask = cv::Mat::zeros(size, CV_8U);
            const cv::Size palmAxes(cvRound(labelW * 0.45), cvRound(labelH * 0.35));
            cv::ellipse(handMask, palm, palmAxes, 10, 0, 360, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
            for (int fgr = 0; fgr < 4; ++fgr) {
                const cv::Point2d base(palm.x - palmAxes.width * 0.6, palm.y - palmAxes.height * (0.75 - 0.5 * fgr));
                const cv::Point2d tip(base.x - labelW * 0.45, base.y - labelH * 0.05 * (fgr - 1.5));
                cv::line(handMask, base, tip, cv::Scalar(255), std::max(3, cvRound(labelW * 0.11)), cv::LINE_AA);
            }
            cv::Mat skin(size, CV_8UC3, cv::Scalar(120, 150, 205));
            // Shading across the hand.
            cv::Mat shade(size, CV_8UC3);
            // Seeded from the clip seed and frame number, so the hand takes nothing from rng_ and
            // the noise stays the same with or without it.
            cv::RNG handRng(options_.seed * 2654435761u + static_cast<std::uint64_t>(frame_));
            handRng.fill(shade, cv::RNG::UNIFORM, cv::Scalar(0, 0, 0), cv::Scalar(18, 18, 18));
            skin -= shade;
            skin.copyTo(frame, handMask);
            for (std::size_t i = 0; i < labels_.size(); ++i) {
                const double area = std::abs(cv::contourArea(std::vector<cv::Point2f>(truth[i].corners.begin(), truth[i].corners.end())));
                // Removes covered pixels from every label's mask, not just the first one's, before
                // the visible share is counted again.
                labelMasks[i].setTo(0, handMask);
                truth[i].visible = area > 1 ? std::min(1.0, cv::countNonZero(labelMasks[i]) / area) : 0.0;
            }
        }
    }

    // Lighting: gain drifting over time, a soft shadow band sweeping the frame, colour cast.
    if (options_.lighting) {
        // The two waves keep the gain between 0.67 and 1.33.
        const double gain = 1.0 + 0.25 * std::sin(2 * CV_PI * 0.15 * t + phase_[14]) + 0.08 * std::sin(2 * CV_PI * 0.6 * t + phase_[15]);
        cv::Mat ramp(1, size.width, CV_32F);
        // The shadow's centre travels from 0.1 frame widths outside one edge to the same distance
        // beyond the other. Brightness depends on x alone, so one row is computed and repeated.
        const double shadowX = size.width * (0.5 + 0.6 * std::sin(2 * CV_PI * 0.07 * t + phase_[16]));
        for (int x = 0; x < size.width; ++x)
            ramp.at<float>(0, x) = static_cast<float>(gain * (1.0 - 0.35 * std::exp(-std::pow((x - shadowX) / (0.25 * size.width), 2))));
        cv::Mat gainMap;
        cv::repeat(ramp, size.height, 1, gainMap);
        cv::Mat f32;
        frame.convertTo(f32, CV_32FC3);
        cv::Mat gain3;
        // Channels are in BGR order: slightly less blue and more red gives a warm cast. The
        // product is taken in floats and limited to 0 to 255 on conversion back.
        cv::merge(std::vector<cv::Mat>{gainMap * 0.97, gainMap, gainMap * 1.03}, gain3);
        cv::multiply(f32, gain3, f32);
        f32.convertTo(frame, CV_8UC3);
    }

    // Motion blur along the image motion of the first label's centre over half a frame time.
    if (options_.motionBlur && !labels_.empty()) {
        // The first frame asks for a time just below zero, which motionAt accepts.
        const Motion m0 = motionAt(t - 0.25 * dt), m1 = motionAt(t + 0.25 * dt);
        const auto& l = labels_[0];
        const cv::Point2d c(0.5 * l.image.cols, 0.5 * l.image.rows);
        const cv::Point2f p0 = applyH(labelHomography(m0, 0), c), p1 = applyH(labelHomography(m1, 0), c);
        cv::Point2f d = p1 - p0;
        double len = std::hypot(d.x, d.y);
        if (len > 40) {  // longer streaks are capped
            d *= static_cast<float>(40 / len);
            len = 40;
        }
        if (len >= 1.5) {
            // An odd size gives the kernel a centre pixel and room for the whole streak: length 5
            // gives 7.
            const int ks = 2 * static_cast<int>(std::ceil(len / 2)) + 1;
            cv::Mat kernel = cv::Mat::zeros(ks, ks, CV_32F);
            const cv::Point2d mid(ks / 2, ks / 2);
            cv::line(kernel, mid - cv::Point2d(d.x, d.y) * 0.5, mid + cv::Point2d(d.x, d.y) * 0.5, cv::Scalar(1.0), 1, cv::LINE_AA);
            // Dividing by the sum keeps the frame's brightness unchanged by the blur.
            const double sum = cv::sum(kernel)[0];
            if (sum > 0) {
                kernel /= sum;
                cv::filter2D(frame, frame, -1, kernel);
            }
        }
    }

    if (options_.noise) {
        // Signed 16-bit values let the noise go below zero; converting back limits the result to 0
        // to 255.
        cv::Mat n(size, CV_16SC3);
        rng_.fill(n, cv::RNG::NORMAL, 0, 3.0);
        cv::Mat f16;
        frame.convertTo(f16, CV_16SC3);
        f16 += n;
        f16.convertTo(frame, CV_8UC3);
    }
    ++frame_;
    return true;
}

// Builds one frame from a seed: a skewed table, thirty random shapes or words, then the given
// labels and noise. An empty list leaves the labels out.
cv::Mat makeDistractorFrame(cv::Size size, std::uint64_t seed, const std::vector<cv::Mat>& unknownLabels) {
    cv::RNG rng(seed * 6700417u + 11u);
    cv::Mat table = makeTableTexture({1024, 768}, seed + 1000);
    cv::Mat frame;
    const cv::Point2f src[4] = {{0, 0}, {1024, 0}, {1024, 768}, {0, 768}};
    cv::Point2f dst[4];
    for (int i = 0; i < 4; ++i)
        dst[i] = cv::Point2f(static_cast<float>((i == 1 || i == 2 ? size.width : 0) + rng.uniform(-80, 80)),
                             static_cast<float>((i >= 2 ? size.height : 0) + rng.uniform(-80, 80)));
    cv::warpPerspective(table, frame, cv::getPerspectiveTransform(src, dst), size, cv::INTER_LINEAR, cv::BORDER_REFLECT);
    for (int i = 0; i < 30; ++i) {
        const cv::Point c(rng.uniform(0, size.width), rng.uniform(0, size.height));
        const cv::Scalar colour(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255));
        switch (rng.uniform(0, 4)) {
        case 0: cv::circle(frame, c, rng.uniform(5, 40), colour, cv::FILLED, cv::LINE_AA); break;
        case 1: cv::rectangle(frame, c, c + cv::Point(rng.uniform(5, 60), rng.uniform(5, 60)), colour, cv::FILLED); break;
        case 2: cv::line(frame, c, c + cv::Point(rng.uniform(-80, 80), rng.uniform(-80, 80)), colour, rng.uniform(1, 5), cv::LINE_AA); break;
        default: {
            std::string word;
            for (int k = rng.uniform(3, 9); k > 0; --k) word += static_cast<char>('A' + rng.uniform(0, 26));
            cv::putText(frame, word, c, cv::FONT_HERSHEY_SIMPLEX + rng.uniform(0, 4), rng.uniform(0.5, 1.5), colour, 2, cv::LINE_AA);
        }
        }
    }
    for (const auto& label : unknownLabels) {
        // Makes the label 35 to 70 percent of the frame's height. At 0.5, a 500-row label in a
        // 480-row frame gets s = 0.48 and is 240 pixels high.
        const double s = rng.uniform(0.35, 0.7) * size.height / label.rows;
        const cv::Point2f c(static_cast<float>(rng.uniform(0.3, 0.7) * size.width), static_cast<float>(rng.uniform(0.35, 0.65) * size.height));
        const float hw = static_cast<float>(0.5 * label.cols * s), hh = static_cast<float>(0.5 * label.rows * s);
        const cv::Point2f ls[4] = {{0, 0}, {static_cast<float>(label.cols), 0}, {static_cast<float>(label.cols), static_cast<float>(label.rows)}, {0, static_cast<float>(label.rows)}};
        cv::Point2f ld[4] = {c + cv::Point2f(-hw, -hh), c + cv::Point2f(hw, -hh), c + cv::Point2f(hw, hh), c + cv::Point2f(-hw, hh)};
        // Each corner moves by up to 12 percent of the half sides, enough to look tilted while the
        // outline stays convex.
        for (auto& p : ld) p += cv::Point2f(static_cast<float>(rng.uniform(-0.12, 0.12) * hw), static_cast<float>(rng.uniform(-0.12, 0.12) * hh));
        cv::warpPerspective(label, frame, cv::getPerspectiveTransform(ls, ld), size, cv::INTER_AREA, cv::BORDER_TRANSPARENT);
    }
    cv::Mat n(size, CV_16SC3);
    rng.fill(n, cv::RNG::NORMAL, 0, 3.0);
    cv::Mat f16;
    frame.convertTo(f16, CV_16SC3);
    f16 += n;
    f16.convertTo(frame, CV_8UC3);
    return frame;
}

void writePotLine(std::ostream& out, const Quad& c) {
    char buf[160];
    // Two decimals are fixed here, whatever precision the stream is set to.
    std::snprintf(buf, sizeof buf, "%.2f %.2f %.2f %.2f %.2f %.2f %.2f %.2f\n", c[0].x, c[0].y, c[1].x, c[1].y, c[2].x, c[2].y,
                  c[3].x, c[3].y);
    out << buf;
}

// Root mean square distance between matching corners, in the units of the input. Both quads must
// list corners in the same order; moving all four by (3, 4) gives 5.
double alignmentError(const Quad& a, const Quad& b) {
    double sum = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const cv::Point2f d = a[i] - b[i];
        sum += static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y;
    }
    return std::sqrt(sum / 4.0);
}

}  // namespace vision
