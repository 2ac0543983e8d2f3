// Makes the demo clip the `quelvaro demo` command plays: a hand-held-like
// camera over a table with a Morvena label entering, held, leaving for a few
// seconds and coming back, then a Lunaro label. Built from the reference
// label images, with a fixed seed, so every build makes the same clip.
//
//   make_demo_clip LABELS_DIR OUT.mp4
#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vision/testkit/SequenceGenerator.h"

namespace {

struct Segment {
    const char* label;
    int frames;
    std::vector<std::pair<int, int>> outOfView;
    std::uint64_t seed;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_demo_clip LABELS_DIR OUT.mp4\n");
        return 2;
    }
    const std::string labels = argv[1], out = argv[2];
    const double fps = 30;
    const cv::Size size{640, 480};
    // Morvena: enters after 2 s, held, away from 34 s to 37 s (within the
    // 10-second restore wait), back until 48 s. Lunaro: enters after 2 s.
    const std::vector<Segment> plan = {
        {"Morvena_Vospel", 48 * 30, {{0, 60}, {34 * 30, 37 * 30}}, 7},
        {"Lunaro_Tinto", 30 * 30, {{0, 60}}, 11},
    };
    cv::VideoWriter writer(out, cv::VideoWriter::fourcc('m', 'p', '4', 'v'), fps, size);
    if (!writer.isOpened()) {
        std::fprintf(stderr, "make_demo_clip: cannot write %s\n", out.c_str());
        return 1;
    }
    for (const Segment& s : plan) {
        std::string path = labels + "/" + s.label + ".png";
        cv::Mat image = cv::imread(path, cv::IMREAD_COLOR);
        if (image.empty()) {
            std::fprintf(stderr, "make_demo_clip: cannot read label image %s\n", path.c_str());
            return 1;
        }
        vision::SequenceOptions options;
        options.frameSize = size;
        options.frames = s.frames;
        options.fps = fps;
        options.seed = s.seed;
        options.outOfView = s.outOfView;
        options.motion = 0.6;
        vision::SequenceGenerator generator({{s.label, image, 0.08, {0, 0}}}, options);
        cv::Mat frame;
        std::vector<vision::LabelTruth> truth;
        while (generator.next(frame, truth)) writer.write(frame);
    }
    writer.release();
    std::printf("demo clip: %s\n", out.c_str());
    return 0;
}
