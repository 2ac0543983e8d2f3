// What OpenCV's worker threads buy the label recogniser on the demo clip's
// 640x480 frames: each stage, and the whole recogniser, with 1, 2 and 4
// OpenCV threads and OpenCV's default (one per core). The times are the
// process's CPU time (the workers' spinning counts) and the wall time per
// frame; "AtCameraPace" sleeps to 30 frames a second between frames, as a
// camera gives them, so the workers' spinning after each frame shows in its
// CPU time per frame.
#include <benchmark/benchmark.h>

#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/ProjectFolder.h"
#include "platform/host/desktop/VideoSource.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultThreads = -1;  // cv::setNumThreads's "OpenCV decides"

// Frames of the demo clip from its 3rd second on (a label comes into view at 2 s).
const std::vector<cv::Mat>& clipFrames() {
    static const std::vector<cv::Mat> frames = [] {
        std::vector<cv::Mat> out;
        tracking::VideoSource capture;
        capture.openFile((fs::path(app::projectSourceDir()) / "demo/demo_clip.mp4").string());
        cv::Mat frame;
        for (int i = 0; i < 60 + 300 && capture.read(frame) == tracking::FrameRead::Frame; ++i)
            if (i >= 60) out.push_back(frame.clone());
        return out;
    }();
    return frames;
}

const vision::LabelDatabase& database() {
    static const vision::LabelDatabase db = [] {
        vision::LabelDatabase d = vision::LabelDatabase::loadFolder((fs::path(app::projectSourceDir()) / "assets/labels").string());
        d.prepare();
        return d;
    }();
    return db;
}

// Sets OpenCV's thread count for one benchmark and puts the default back after.
class OpenCvThreads {
public:
    explicit OpenCvThreads(benchmark::State& state) { cv::setNumThreads(static_cast<int>(state.range(0))); }
    ~OpenCvThreads() { cv::setNumThreads(kDefaultThreads); }
};

void ThreadArgs(benchmark::internal::Benchmark* b) {
    b->Arg(1)->Arg(2)->Arg(4)->Arg(kDefaultThreads)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);
}

bool haveClip(benchmark::State& state) {
    if (!clipFrames().empty() && !database().empty()) return true;
    state.SkipWithError("the demo clip (build/demo/demo_clip.mp4) or the labels cannot be read");
    return false;
}

void BM_Grey(benchmark::State& state) {
    if (!haveClip(state)) return;
    OpenCvThreads threads(state);
    cv::Mat grey;
    std::size_t i = 0;
    for (auto _ : state) cv::cvtColor(clipFrames()[i++ % clipFrames().size()], grey, cv::COLOR_BGR2GRAY);
}
BENCHMARK(BM_Grey)->Apply(ThreadArgs);

void BM_FlowPyramid(benchmark::State& state) {
    if (!haveClip(state)) return;
    OpenCvThreads threads(state);
    cv::Mat grey;
    cv::cvtColor(clipFrames()[0], grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Mat> pyramid;
    for (auto _ : state) cv::buildOpticalFlowPyramid(grey, pyramid, cv::Size(15, 15), 3, true);
}
BENCHMARK(BM_FlowPyramid)->Apply(ThreadArgs);

void BM_OrbFeatures(benchmark::State& state) {
    if (!haveClip(state)) return;
    OpenCvThreads threads(state);
    cv::Mat grey;
    cv::cvtColor(clipFrames()[0], grey, cv::COLOR_BGR2GRAY);
    auto orb = cv::ORB::create(1500, 1.2f, 6, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    for (auto _ : state) orb->detectAndCompute(grey, cv::noArray(), keypoints, descriptors);
}
BENCHMARK(BM_OrbFeatures)->Apply(ThreadArgs);

// 150 points followed from one frame to the next, as a tracked label's are.
void BM_OpticalFlow(benchmark::State& state) {
    if (!haveClip(state)) return;
    OpenCvThreads threads(state);
    cv::Mat a, b;
    cv::cvtColor(clipFrames()[0], a, cv::COLOR_BGR2GRAY);
    cv::cvtColor(clipFrames()[1], b, cv::COLOR_BGR2GRAY);
    std::vector<cv::Mat> pa, pb;
    cv::buildOpticalFlowPyramid(a, pa, cv::Size(15, 15), 3, true);
    cv::buildOpticalFlowPyramid(b, pb, cv::Size(15, 15), 3, true);
    std::vector<cv::Point2f> from;
    cv::goodFeaturesToTrack(a, from, 150, 0.01, 8);
    std::vector<cv::Point2f> to;
    std::vector<uchar> status;
    std::vector<float> err;
    for (auto _ : state)
        cv::calcOpticalFlowPyrLK(pa, pb, from, to, status, err, cv::Size(15, 15), 3,
                                 cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
}
BENCHMARK(BM_OpticalFlow)->Apply(ThreadArgs);

// The whole recogniser, frame after frame of the clip (tracking, and the
// detector as often as it runs).
void BM_Recognizer(benchmark::State& state) {
    if (!haveClip(state)) return;
    OpenCvThreads threads(state);
    const auto& frames = clipFrames();
    vision::LabelRecognizer recognizer(database(), vision::CameraIntrinsics::fromFieldOfView(frames[0].size()));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(recognizer.process(frames[i++ % frames.size()]).labels.size());
}
BENCHMARK(BM_Recognizer)->Apply(ThreadArgs);

// The same at a camera's pace: each frame waits for its due time, 1/30 s after
// the last one. The process's CPU time per frame is what a phone pays.
void BM_RecognizerAtCameraPace(benchmark::State& state) {
    if (!haveClip(state)) return;
    OpenCvThreads threads(state);
    const auto& frames = clipFrames();
    vision::LabelRecognizer recognizer(database(), vision::CameraIntrinsics::fromFieldOfView(frames[0].size()));
    const auto period = std::chrono::microseconds(33333);
    auto due = std::chrono::steady_clock::now();
    std::size_t i = 0;
    for (auto _ : state) {
        due += period;
        std::this_thread::sleep_until(due);
        benchmark::DoNotOptimize(recognizer.process(frames[i++ % frames.size()]).labels.size());
    }
}
BENCHMARK(BM_RecognizerAtCameraPace)->Apply(ThreadArgs)->Iterations(300);

}  // namespace
