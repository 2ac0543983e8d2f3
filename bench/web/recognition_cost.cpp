// The recogniser's cost per frame on the demo clip's frames, for the desktop
// build and the web build side by side (the web build runs it under node,
// the same V8 and WebAssembly as Chromium): every label of assets/labels,
// the frames as numbered PNG files, detection and tracking frames timed
// apart. Prints one line per kind: frames, mean and median milliseconds.
// Usage: recognition_cost LABELS_DIR FRAMES_DIR   (frames: 0001.png, 0002.png, ...)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/tracking/vision/ImageFile.h"

#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "platform/tracking/vision/OpenCvThreads.h"

namespace {

void report(const char* kind, std::vector<double> ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double m : ms) sum += m;
    std::printf("%-9s %4zu frames  mean %6.2f ms  median %6.2f ms\n", kind, ms.size(), sum / ms.size(),
                ms[ms.size() / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: recognition_cost LABELS_DIR FRAMES_DIR\n");
        return 2;
    }
    vision::LabelDatabaseOptions options;
    options.threads = 1;
    const vision::LabelDatabase db = vision::LabelDatabase::loadFolder(argv[1], options);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2]))
        if (entry.path().extension() == ".png") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    // As the live app runs it (and as the single-threaded page must): OpenCV
    // on this thread, no pool of its own.
    vision::keepOpenCvOnCallingThread();
    vision::LabelRecognizer recognizer(db, vision::CameraIntrinsics::fromFieldOfView({640, 480}));
    std::vector<double> detect, track, all;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const cv::Mat frame = vision::readImage(files[i], vision::ImageColour::Bgr);
        if (frame.empty()) continue;
        const auto start = std::chrono::steady_clock::now();
        const vision::FrameResult& result = recognizer.process(frame, static_cast<double>(i) / 30.0);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (result.ranDetection ? detect : track).push_back(ms);
        all.push_back(ms);
    }
    std::printf("labels: %zu\n", db.size());
    report("detection", detect);
    report("tracking", track);
    report("all", all);
    return all.empty() ? 1 : 0;
}
