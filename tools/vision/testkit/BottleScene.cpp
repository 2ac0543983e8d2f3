/*
 * Renders a label on a cylinder or flat plane by casting rays from the camera, and computes the
 * matching ground truth from the same pose and intrinsics. renderBottleView takes its pose from
 * bottleLabelPose, projects label points for the truth, then classifies every supersampled pixel
 * as background, label or glass before shading and shrinking the picture. bottleLabelPoint and the
 * ray loop are inverses of each other, so a change to one must be matched in the other or the
 * image and its truth drift apart. bottleSequenceView only computes options, one set per frame
 * index. The state kept between calls is a background texture cached per thread.
 */
#include "tools/vision/testkit/BottleScene.h"

#include "tools/vision/testkit/SequenceGenerator.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace vision {

namespace {

// These act on column vectors, so the rightmost factor of a product is applied first.
cv::Matx33d rotX(double a) { return {1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)}; }
cv::Matx33d rotY(double a) { return {std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)}; }
cv::Matx33d rotZ(double a) { return {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1}; }

constexpr int kSupersample = 2;            // rays per pixel along each axis
constexpr double kBottleAbove = 0.16;      // glass above the label's centre, metres
constexpr double kBottleBelow = 0.10;      // and below it

// Divides by depth, so p must not have z = 0; a result outside the frame is returned unclipped.
cv::Point2f projectPoint(const CameraIntrinsics& k, const cv::Vec3d& p) {
    return {static_cast<float>(k.fx * p[0] / p[2] + k.cx), static_cast<float>(k.fy * p[1] / p[2] + k.cy)};
}

// The background: a wood table or a cluttered scene, larger than the frame
// and cut where the view looks, so that it moves with the camera.
cv::Mat backgroundFor(const BottleViewOptions& o) {
    // One texture is kept per thread, keyed by seed and size, so the frames of a sequence reuse
    // it. cachedSize starts empty, which forces a fill on the first call whatever the seed.
    const cv::Size big(o.frameSize.width * 2, o.frameSize.height * 2);
    static thread_local std::uint64_t cachedSeed = ~0ull;
    static thread_local cv::Size cachedSize;
    static thread_local cv::Mat cached;
    if (cachedSeed != o.seed || cachedSize != big) {
        cached = o.seed % 2 == 0 ? makeTableTexture(big, o.seed) : makeDistractorFrame(big, o.seed);
        cachedSeed = o.seed;
        cachedSize = big;
    }
    const double fx = o.frameSize.width * 0.5;
    // Turn and offset slide the window; distance and roll do not. For a 640 wide frame the neutral
    // x is 320 * 0.5 = 160, and a turn of 0.5 rad gives 320 * 0.9 = 288. The clamp keeps the cut
    // inside the texture.
    const int x = std::clamp(static_cast<int>(fx * (0.5 + 0.8 * o.turnRadians - o.offset.x)), 0, big.width - o.frameSize.width);
    const int y = std::clamp(static_cast<int>(o.frameSize.height * (0.5 + 0.8 * o.tiltRadians - o.offset.y)), 0, big.height - o.frameSize.height);
    // The result shares pixels with the cache, so writing into it would alter later backgrounds.
    return cached(cv::Rect(x, y, o.frameSize.width, o.frameSize.height));
}

}  // namespace

cv::Point3d bottleLabelPoint(cv::Point2f referencePixel, cv::Size size, double widthMetres, double radiusMetres) {
    const double perPixel = widthMetres / size.width;
    const double s = (referencePixel.x - 0.5 * size.width) * perPixel;
    const double y = (referencePixel.y - 0.5 * size.height) * perPixel;
    if (radiusMetres <= 0) return {s, y, 0};
    // Distance along the paper is arc length, so dividing by the radius gives the angle. For a
    // 0.08 m label on a 0.037 m radius, the right edge has s = 0.04, a = 1.08 rad, and lands at x
    // = 0.0327, z = 0.0196.
    const double a = s / radiusMetres;
    return {radiusMetres * std::sin(a), y, radiusMetres * (1 - std::cos(a))};
}

Pose bottleLabelPose(const BottleViewOptions& o) {
    const CameraIntrinsics k = CameraIntrinsics::fromFieldOfView(o.frameSize, o.hfovDegrees);
    const cv::Vec3d ray((o.offset.x * o.frameSize.width) / k.fx, (o.offset.y * o.frameSize.height) / k.fy, 1.0);
    // Scaling the unit ray makes distanceMetres the straight-line distance to the label's centre,
    // not its depth along z.
    const cv::Vec3d centre = ray * (o.distanceMetres / cv::norm(ray));
    const cv::Matx33d base = rotZ(o.rollRadians) * rotX(o.tiltRadians);
    Pose pose;
    pose.rotation = base * rotY(o.turnRadians);
    if (o.radiusMetres <= 0) {
        pose.translation = centre;
        return pose;
    }
    // The bottle turns about its own axis, which stays where it is.
    const cv::Vec3d axis = centre + o.radiusMetres * (base * cv::Vec3d(0, 0, 1));
    // Without turn this gives back centre. With a 30 degree turn, no tilt or roll and a 0.037 m
    // radius, the label's centre moves 0.0185 m towards -x and 0.005 m deeper, so distanceMetres
    // holds exactly only at zero turn.
    pose.translation = axis - o.radiusMetres * (pose.rotation * cv::Vec3d(0, 0, 1));
    return pose;
}

cv::Mat renderBottleView(const cv::Mat& label, double widthMetres, const BottleViewOptions& o, BottleTruth& truth) {
    const CameraIntrinsics k = CameraIntrinsics::fromFieldOfView(o.frameSize, o.hfovDegrees);
    const Pose pose = bottleLabelPose(o);
    const double r = o.radiusMetres;
    const cv::Size size = label.size();
    const double perPixel = widthMetres / size.width;
    const double halfW = 0.5 * widthMetres, halfH = 0.5 * size.height * perPixel;

    truth = BottleTruth{};
    truth.pose = pose;
    const cv::Point2f refCorners[4] = {{0, 0}, {static_cast<float>(size.width), 0},
                                       {static_cast<float>(size.width), static_cast<float>(size.height)},
                                       {0, static_cast<float>(size.height)}};
    // Corners are projected even when they lie outside the frame or on the far side of the glass.
    for (int i = 0; i < 4; ++i)
        truth.corners[static_cast<std::size_t>(i)] =
            projectPoint(k, pose.rotation * cv::Vec3d(bottleLabelPoint(refCorners[i], size, widthMetres, r)) + pose.translation);
    // Facing: label points in the frame whose surface turns towards the camera.
    int facing = 0, samples = 0;
    for (int gy = 0; gy < 30; ++gy)
        for (int gx = 0; gx < 24; ++gx) {
            const cv::Point2f ref((gx + 0.5f) * size.width / 24.0f, (gy + 0.5f) * size.height / 30.0f);
            const cv::Point3d p = bottleLabelPoint(ref, size, widthMetres, r);
            const double a = r > 0 ? (ref.x - 0.5 * size.width) * perPixel / r : 0.0;
            const cv::Vec3d pc = pose.rotation * cv::Vec3d(p) + pose.translation;
            // The outward normal: at a = 0 it is -z, because z runs into the bottle.
            const cv::Vec3d normal = pose.rotation * cv::Vec3d(std::sin(a), 0, -std::cos(a));
            const cv::Point2f q = projectPoint(k, pc);
            ++samples;
            if (normal.dot(-pc) > 0 && pc[2] > 0 && q.x >= 0 && q.y >= 0 && q.x < o.frameSize.width && q.y < o.frameSize.height) ++facing;
        }
    truth.facing = static_cast<double>(facing) / samples;

    // The label at the pyramid level nearest its size in the supersampled frame.
    const double shownWidth = kSupersample * cv::norm(truth.corners[1] - truth.corners[0]);
    cv::Mat source = label;
    double sourceScale = 1.0;
    // Halving first avoids aliasing in the bilinear remap. A 400 pixel label shown 100 wide goes
    // to 200, then 100, and stops since 100 is not below 60; sourceScale is then 0.25.
    while (source.cols > 64 && shownWidth < 0.6 * source.cols) {
        cv::pyrDown(source, source);
        sourceScale *= 0.5;
    }

    const cv::Size big(o.frameSize.width * kSupersample, o.frameSize.height * kSupersample);
    const double fx = k.fx * kSupersample, fy = k.fy * kSupersample;
    // Output pixel u covers supersampled pixels 2u and 2u + 1, whose middle is 2u + 0.5; without
    // the extra half the picture would shift against the truth corners.
    const double cx = k.cx * kSupersample + 0.5 * (kSupersample - 1), cy = k.cy * kSupersample + 0.5 * (kSupersample - 1);
    const cv::Matx33d rt = pose.rotation.t();
    const cv::Vec3d origin = -(rt * pose.translation);  // the camera in the label's frame
    cv::Mat mapX(big, CV_32F, cv::Scalar(-1)), mapY(big, CV_32F, cv::Scalar(-1)), shade(big, CV_32F, cv::Scalar(0));
    cv::Mat what(big, CV_8U, cv::Scalar(0));  // 0 background, 1 label, 2 glass
    const cv::Vec3d light = cv::normalize(cv::Vec3d(-0.5, -0.6, -1.0));  // towards the light, camera frame
    // Distance and turn enter the noise seed so that successive frames get different noise, while
    // gain depends on the seed alone and stays constant over a sequence.
    cv::RNG rng(o.seed * 2654435761u + 99u + static_cast<std::uint64_t>(std::llround(std::abs(o.distanceMetres * 1e5 + o.turnRadians * 1e4))));
    const double gain = cv::RNG(o.seed + 5u).uniform(0.8, 1.15);
    for (int y = 0; y < big.height; ++y) {
        float* mx = mapX.ptr<float>(y);
        float* my = mapY.ptr<float>(y);
        float* sh = shade.ptr<float>(y);
        uchar* w = what.ptr<uchar>(y);
        for (int x = 0; x < big.width; ++x) {
            const cv::Vec3d d = rt * cv::Vec3d((x - cx) / fx, (y - cy) / fy, 1.0);
            cv::Vec3d p;
            double a = 0;
            if (r > 0) {
                // (px)^2 + (pz - r)^2 = r^2, the nearer root.
                const double qa = d[0] * d[0] + d[2] * d[2];
                const double qb = 2 * (origin[0] * d[0] + (origin[2] - r) * d[2]);
                const double qc = origin[0] * origin[0] + (origin[2] - r) * (origin[2] - r) - r * r;
                const double disc = qb * qb - 4 * qa * qc;
                // A ray parallel to the axis or missing the cylinder leaves the pixel as
                // background.
                if (qa < 1e-12 || disc < 0) continue;
                const double s = (-qb - std::sqrt(disc)) / (2 * qa);
                if (s <= 0) continue;
                p = origin + s * d;
                // Inverse of bottleLabelPoint: recovers the angle, which is zero at the label's
                // centre line.
                a = std::atan2(p[0], r - p[2]);
            } else {
                if (std::abs(d[2]) < 1e-12) continue;
                const double s = -origin[2] / d[2];
                if (s <= 0) continue;
                p = origin + s * d;
            }
            const double along = r > 0 ? r * a : p[0];
            const cv::Vec3d normal = pose.rotation * cv::Vec3d(std::sin(a), 0, -std::cos(a));
            const double lambert = std::max(0.0, normal.dot(light));
            if (std::abs(along) <= halfW && std::abs(p[1]) <= halfH) {
                w[x] = 1;
                // Pixel centres sit at whole indices, so a coordinate scales as (x + 0.5) * scale
                // - 0.5. At scale 0.25, x = 200 maps to 49.625.
                mx[x] = static_cast<float>(((along + halfW) / perPixel) * sourceScale - 0.5 * (1 - sourceScale));
                my[x] = static_cast<float>(((p[1] + halfH) / perPixel) * sourceScale - 0.5 * (1 - sourceScale));
                sh[x] = static_cast<float>(gain * (0.55 + 0.5 * lambert));
            } else if (r > 0 && p[1] >= -kBottleAbove && p[1] <= kBottleBelow) {
                w[x] = 2;
                // Glass: dark, with a sharp highlight where it mirrors the light.
                const cv::Vec3d view = cv::normalize(-(pose.rotation * p + pose.translation));
                const cv::Vec3d half = cv::normalize(view + light);
                sh[x] = static_cast<float>(gain * (0.35 + 0.5 * lambert) + 2.5 * std::pow(std::max(0.0, normal.dot(half)), 60.0));
            }
        }
    }
    cv::Mat paper;
    // Replicating the border covers label edges that map slightly outside the source. Pixels still
    // at -1 get a colour too, but the class in `what` discards it.
    cv::remap(source, paper, mapX, mapY, cv::INTER_LINEAR, cv::BORDER_REPLICATE);
    cv::Mat background;
    cv::resize(backgroundFor(o), background, big, 0, 0, cv::INTER_LINEAR);
    const cv::Vec3f glass(30, 70, 25);  // green bottle glass, BGR
    cv::Mat out(big, CV_8UC3);
    for (int y = 0; y < big.height; ++y) {
        const uchar* w = what.ptr<uchar>(y);
        const float* sh = shade.ptr<float>(y);
        const auto* pa = paper.ptr<cv::Vec3b>(y);
        const auto* bg = background.ptr<cv::Vec3b>(y);
        auto* dst = out.ptr<cv::Vec3b>(y);
        for (int x = 0; x < big.width; ++x) {
            if (w[x] == 0) dst[x] = bg[x];
            else if (w[x] == 1) dst[x] = cv::Vec3b(cv::saturate_cast<uchar>(pa[x][0] * sh[x]), cv::saturate_cast<uchar>(pa[x][1] * sh[x]),
                                                   cv::saturate_cast<uchar>(pa[x][2] * sh[x]));
            else {
                // Diffuse glass shade peaks at 1.15 * 0.85 = 0.98, so only the mirror term can
                // exceed 1 and add white.
                const float highlight = std::max(0.0f, sh[x] - 1.0f) * 200.0f;
                dst[x] = cv::Vec3b(cv::saturate_cast<uchar>(glass[0] * sh[x] + highlight), cv::saturate_cast<uchar>(glass[1] * sh[x] + highlight),
                                   cv::saturate_cast<uchar>(glass[2] * sh[x] + highlight));
            }
        }
    }
    cv::Mat frame;
    // Area averaging over 2x2 blocks smooths the label and glass edges; noise comes afterwards so
    // that it is not averaged away.
    cv::resize(out, frame, o.frameSize, 0, 0, cv::INTER_AREA);
    if (o.noise) {
        cv::Mat n(o.frameSize, CV_16SC3);
        rng.fill(n, cv::RNG::NORMAL, 0, 3.0);
        cv::Mat f16;
        // Signed 16-bit holds negative sums until the conversion back clamps them to 0..255.
        frame.convertTo(f16, CV_16SC3);
        f16 += n;
        f16.convertTo(frame, CV_8UC3);
    }
    return frame;
}

BottleViewOptions bottleSequenceView(const BottleSequenceOptions& s, int index) {
    BottleViewOptions v = s.view;
    const double t = index / s.fps;
    // Runs from 0 at the first frame to 1 at the last; a one-frame sequence stays at 0 instead of
    // dividing by zero.
    const double u = s.frames > 1 ? static_cast<double>(index) / (s.frames - 1) : 0.0;
    auto wave = [&](double amp, double hz, double phase) { return amp * std::sin(2 * CV_PI * hz * t + phase); };
    // Turn starts at 0, peaks at +maxTurnRadians a quarter of the way, at the negative peak after
    // three quarters, and returns to 0.
    v.turnRadians = s.maxTurnRadians * std::sin(2 * CV_PI * u);
    v.distanceMetres = s.nearMetres + (s.farMetres - s.nearMetres) * u + wave(0.01, 0.7, 0.3);
    // Each sum pairs a slow sway with a small fast tremor, added to the caller's own tilt, roll
    // and offset; turn and distance are replaced instead. Everything depends on index alone, so
    // frames can be requested in any order.
    v.tiltRadians = s.view.tiltRadians + wave(0.12, 0.23, 1.1) + wave(0.01, 6.0, 0.2);
    v.rollRadians = s.view.rollRadians + wave(0.10, 0.17, 2.0) + wave(0.008, 7.0, 0.9);
    v.offset = s.view.offset + cv::Point2d(wave(0.08, 0.19, 0.5) + wave(0.004, 9.0, 0.1), wave(0.05, 0.29, 1.7) + wave(0.004, 11.0, 0.4));
    return v;
}

}  // namespace vision
