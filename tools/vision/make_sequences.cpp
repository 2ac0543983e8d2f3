// make_sequences [--out DIR] [--size WxH] [--frames N] [--png] [--distractors N]
//                [--labels DIR] [--seed S]
// Writes the synthetic test sequences of the label recogniser: for each
// scenario (steady, occlusion, out-of-view, fast, two-labels) a folder with
// the frames (video.avi, Motion-JPEG, or frames/NNNN.png with --png), the
// ground truth of every label in POT-210 format (LABEL.txt: one line per frame
// "x1 y1 x2 y2 x3 y3 x4 y4", corners top-left, top-right, bottom-right,
// bottom-left), LABEL_visible.txt (per frame: fraction of the label inside the
// frame, fraction inside and not covered), LABEL_pose.txt (per frame: the 3x3
// rotation row by row, then the translation in metres) and info.txt (frame
// size, fps, camera intrinsics). Frames where a label is out of view keep its
// projected corners (outside the image) in LABEL.txt, with 0 in
// LABEL_visible.txt. Also DIR/distractors/NNNN.png: frames without any known label.
#include "tools/vision/testkit/LabelArt.h"
#include "tools/vision/testkit/SequenceGenerator.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/videoio.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string out = "sequences", labelsDir = std::string(QUELVARO_SOURCE_DIR) + "/assets/labels";
    cv::Size size(640, 480);
    int frames = 300, distractors = 60;
    bool png = false;
    std::uint64_t seed = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--out" && more) out = argv[++i];
        else if (a == "--labels" && more) labelsDir = argv[++i];
        else if (a == "--frames" && more) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--distractors" && more) distractors = std::max(0, std::atoi(argv[++i]));
        else if (a == "--seed" && more) seed = static_cast<std::uint64_t>(std::atoll(argv[++i]));
        else if (a == "--png") png = true;
        else if (a == "--size" && more) {
            int w = 0, h = 0;
            if (std::sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 64 || h < 64) {
                std::cerr << "make_sequences: --size wants WxH, e.g. 1280x720\n";
                return 2;
            }
            size = {w, h};
        } else {
            std::cerr << "usage: make_sequences [--out DIR] [--size WxH] [--frames N] [--png] [--distractors N] [--labels DIR] [--seed S]\n";
            return 2;
        }
    }
    auto label = [&](const std::string& name, cv::Point2d offset) -> vision::SequenceLabel {
        cv::Mat image = cv::imread(labelsDir + "/" + name + ".png");
        if (image.empty()) image = vision::drawLabel(name);  // the images are regenerable
        return {name, image, name.find("_F_") != std::string::npos ? 0.09 : 0.08, offset};
    };

    struct Scenario {
        std::string name;
        std::vector<vision::SequenceLabel> labels;
        vision::SequenceOptions options;
    };
    vision::SequenceOptions base;
    base.frameSize = size;
    base.frames = frames;
    base.seed = seed;
    std::vector<Scenario> scenarios;
    scenarios.push_back({"steady", {label("Morvena_Vospel", {0, 0})}, base});
    scenarios.push_back({"occlusion", {label("Morvena_Halvic", {0, 0})}, base});
    scenarios.back().options.occlusion = true;
    scenarios.push_back({"out-of-view", {label("Lunaro_Tinto", {0, 0})}, base});
    scenarios.back().options.outOfView = {{frames / 3, frames / 3 + 45}};
    scenarios.push_back({"fast", {label("Morvena_F_frizzante", {0, 0})}, base});
    scenarios.back().options.motion = 1.6;
    scenarios.push_back({"two-labels", {label("Morvena_Kolmit", {-0.05, 0}), label("Lunaro_F_Rosado", {0.05, 0})}, base});
    scenarios.back().options.distanceMetres = 0.36;
    for (std::size_t i = 0; i < scenarios.size(); ++i) scenarios[i].options.seed = seed * 100 + i;

    for (auto& sc : scenarios) {
        const fs::path dir = fs::path(out) / sc.name;
        fs::create_directories(png ? dir / "frames" : dir);
        vision::SequenceGenerator gen(sc.labels, sc.options);
        cv::VideoWriter video;
        if (!png) {
            video.open((dir / "video.avi").string(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), sc.options.fps, size);
            if (!video.isOpened()) {
                std::cerr << "make_sequences: cannot write " << (dir / "video.avi") << "; use --png\n";
                return 1;
            }
        }
        std::vector<std::ofstream> corners, visible, poses;
        for (const auto& l : sc.labels) {
            corners.emplace_back(dir / (l.name + ".txt"));
            visible.emplace_back(dir / (l.name + "_visible.txt"));
            poses.emplace_back(dir / (l.name + "_pose.txt"));
        }
        const auto& k = gen.intrinsics();
        std::ofstream(dir / "info.txt") << "size " << size.width << " " << size.height << "\nfps " << sc.options.fps << "\nintrinsics "
                                        << k.fx << " " << k.fy << " " << k.cx << " " << k.cy << "\nframes " << sc.options.frames << "\n";
        cv::Mat frame;
        std::vector<vision::LabelTruth> truth;
        while (gen.next(frame, truth)) {
            if (png) {
                char name[32];
                std::snprintf(name, sizeof name, "%04d.png", gen.frameIndex() - 1);
                cv::imwrite((dir / "frames" / name).string(), frame);
            } else {
                video.write(frame);
            }
            for (std::size_t i = 0; i < truth.size(); ++i) {
                vision::writePotLine(corners[i], truth[i].corners);
                visible[i] << truth[i].inFrame << " " << truth[i].visible << "\n";
                const auto& r = truth[i].pose.rotation;
                const auto& t = truth[i].pose.translation;
                for (int j = 0; j < 9; ++j) poses[i] << r.val[j] << " ";
                poses[i] << t[0] << " " << t[1] << " " << t[2] << "\n";
            }
        }
        std::cout << dir.string() << ": " << sc.options.frames << " frames\n";
    }

    const fs::path dir = fs::path(out) / "distractors";
    fs::create_directories(dir);
    const std::vector<std::string> strangers{"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal", "Lunaro_F_Negro", "Cosecha_Alta"};
    for (int i = 0; i < distractors; ++i) {
        std::vector<cv::Mat> unknown;
        if (i % 2 == 0) unknown.push_back(vision::drawLabel(strangers[static_cast<std::size_t>(i / 2) % strangers.size()], {400, 500}, 7u + static_cast<unsigned>(i)));
        char name[32];
        std::snprintf(name, sizeof name, "%04d.png", i);
        cv::imwrite((dir / name).string(), vision::makeDistractorFrame(size, seed * 1000 + static_cast<std::uint64_t>(i), unknown));
    }
    std::cout << dir.string() << ": " << distractors << " frames\n";
    return 0;
}
