// Makes the demo clip the `quelvaro demo` command plays: a hand-held camera
// round a bottle on a table, the Morvena_Vospel label wrapped round it,
// entering, held, leaving for a few seconds and coming back, then a hard cut
// to a second bottle with the Lunaro_Tinto label. Each frame is ray-cast from
// the label images onto bottles as wide as labels.json says, with fixed seeds,
// so every build makes the same clip.
//
//   make_demo_clip LABELS_DIR OUT.mp4
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/tracking/vision/LabelDatabase.h"
#include "tools/vision/testkit/BottleScene.h"

namespace {

constexpr double kFps = 30;
constexpr double kLabelWidthMetres = 0.08;

struct Segment {
    const char* label;
    int frames;
    std::vector<std::pair<int, int>> outOfView;  // [first, last) frames with the label out of the frame
    std::uint64_t seed;                          // table and light (even: a wood table)
    double phase;                                // where on its sway the hand starts
};

double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

// The camera of frame `index` of a segment: a hand holding the phone 24 to 34
// cm from the label, walking a little round the bottle (turning it up to 18°
// either way) with the slow sway and the tremor of a hand; to leave the
// label the camera pans left until the bottle is out of the frame, and back.
vision::BottleViewOptions viewAt(const Segment& s, double radius, int index) {
    const double t = index / kFps + s.phase;
    auto wave = [&](double amp, double period, double phase) { return amp * std::sin(2 * CV_PI * t / period + phase); };
    vision::BottleViewOptions v;
    v.frameSize = {640, 480};
    v.radiusMetres = radius;
    v.seed = s.seed;
    v.turnRadians = wave(0.24, 17.0, 0.0) + wave(0.07, 6.1, 1.3);
    v.distanceMetres = 0.29 + wave(0.045, 13.0, 0.7) + wave(0.006, 1.9, 0.2);
    v.tiltRadians = 0.08 + wave(0.06, 7.3, 1.1) + wave(0.006, 0.17, 0.2);
    v.rollRadians = wave(0.07, 9.7, 2.0) + wave(0.005, 0.14, 0.9);
    v.offset = {wave(0.06, 8.3, 0.5) + wave(0.003, 0.11, 0.1), 0.04 + wave(0.04, 5.9, 1.7) + wave(0.003, 0.09, 0.4)};
    for (const auto& [first, last] : s.outOfView) {
        const double a = first / kFps, b = last / kFps, ramp = std::min(0.4, 0.3 * (b - a));
        const double u = index / kFps;
        // A window from the first frame has the label away from the start (the cut).
        const double leave = first == 0 ? 1.0 : smoothstep((u - a) / ramp);
        v.offset.x -= 1.0 * leave * (1.0 - smoothstep((u - (b - ramp)) / ramp));
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_clip LABELS_DIR OUT.mp4\n");
        return 2;
    }
    const std::string labels = argv[1], out = argv[2];
    const cv::Size size{640, 480};
    // Morvena: enters after 2 s, held, away from 34 s to 37 s (within the
    // 10-second restore wait), back until 48 s. Then a hard cut to the
    // Lunaro bottle, whose label enters after 2 s.
    const std::vector<Segment> plan = {
        {"Morvena_Vospel", 48 * 30, {{0, 60}, {34 * 30, 37 * 30}}, 8, 0.0},
        {"Lunaro_Tinto", 30 * 30, {{0, 60}}, 12, 4.0},
    };
    cv::VideoWriter writer(out, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), kFps, size);
    if (!writer.isOpened()) {
        std::fprintf(stderr, "make_demo_clip: cannot write %s\n", out.c_str());
        return 1;
    }
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    // The frames already run on their own threads; OpenCV's pool inside each
    // (resize, remap) only adds hand-offs and spinning to the same work.
    cv::setNumThreads(1);
    for (const Segment& s : plan) {
        const std::string path = labels + "/" + s.label + ".png";
        const cv::Mat image = cv::imread(path, cv::IMREAD_COLOR);
        if (image.empty()) {
            std::fprintf(stderr, "make_demo_clip: cannot read label image %s\n", path.c_str());
            return 1;
        }
        const double diameter = vision::LabelDatabase::bottleDiameterFor(labels, s.label);
        if (diameter <= 0) {
            std::fprintf(stderr, "make_demo_clip: %s/labels.json gives no bottle diameter for %s\n", labels.c_str(), s.label);
            return 1;
        }
        // Frames are rendered a batch at a time on a few threads and written in order.
        std::vector<cv::Mat> batch(threads * 8);
        for (int first = 0; first < s.frames; first += static_cast<int>(batch.size())) {
            const int count = std::min(static_cast<int>(batch.size()), s.frames - first);
            std::vector<std::thread> workers;
            for (unsigned w = 0; w < threads; ++w)
                workers.emplace_back([&, w] {
                    for (int i = static_cast<int>(w); i < count; i += static_cast<int>(threads)) {
                        vision::BottleTruth truth;
                        batch[static_cast<std::size_t>(i)] =
                            vision::renderBottleView(image, kLabelWidthMetres, viewAt(s, 0.5 * diameter, first + i), truth);
                    }
                });
            for (std::thread& t : workers) t.join();
            for (int i = 0; i < count; ++i) writer.write(batch[static_cast<std::size_t>(i)]);
        }
    }
    writer.release();
    std::printf("demo clip: %s\n", out.c_str());
    return 0;
}
