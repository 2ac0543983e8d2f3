// vision_bench [--frames N] [--quick] [--jobs J] [--per-group K] [--vga-only] | --gbench: runs the label recogniser and a plain
// baseline (ORB, ratio test, RANSAC homography on every frame, no tracking) on
// the same synthetic sequences and distractor frames, one core, and prints a
// Markdown table: per-frame time (median, 95th percentile, mean), four-corner
// alignment error, precision at 5 px, identity errors, false detections, and
// the frame-rate ratio. With --gbench, Google Benchmark times tracking frames
// and detection frames alone instead.
#include "platform/tracking/vision/HammingIndex.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/LabelArt.h"
#include "tools/vision/testkit/SequenceGenerator.h"

#include <benchmark/benchmark.h>
#include <opencv2/calib3d.hpp>
#include <opencv2/core/utility.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Per-frame times are the CPU time of the calling thread: the cost on one
// core, unaffected by other work on the machine.
struct Clock {
    using time_point = std::chrono::duration<double, std::nano>;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return time_point(static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec));
    }
};

struct Report {
    std::string label;
    vision::Quad corners;
};

// The baseline: every frame, ORB keypoints, exhaustive Hamming 2-NN against
// the whole database (a plain loop with hardware popcount; OpenCV 4.6's
// BFMatcher takes about 190 ms a frame here), ratio test 0.8, RANSAC
// homography per label with at least 15 inliers and a convex quad.
class Baseline {
public:
    explicit Baseline(const vision::LabelDatabase& db) : db_(db) { orb_ = cv::ORB::create(1000); }
    std::vector<Report> process(const cv::Mat& frame) {
        std::vector<Report> out;
        cv::cvtColor(frame, grey_, cv::COLOR_BGR2GRAY);
        orb_->detectAndCompute(grey_, cv::noArray(), kps_, desc_);
        if (kps_.size() < 10) return out;
        const cv::Mat& train = db_.allDescriptors();
        std::vector<std::vector<cv::Point2f>> a(db_.size()), b(db_.size());
        for (int q = 0; q < desc_.rows; ++q) {
            const std::uint8_t* d = desc_.ptr<std::uint8_t>(q);
            int best = 257, second = 257, bestRow = -1;
            for (int r = 0; r < train.rows; ++r) {
                const int dist = vision::hamming256(d, train.ptr<std::uint8_t>(r));
                if (dist < best) {
                    second = best;
                    best = dist;
                    bestRow = r;
                } else if (dist < second) {
                    second = dist;
                }
            }
            if (bestRow < 0 || best >= 0.8 * second) continue;
            const int l = db_.rowLabel(bestRow);
            a[static_cast<std::size_t>(l)].push_back(db_.label(static_cast<std::size_t>(l)).keypoints[static_cast<std::size_t>(db_.rowKeypoint(bestRow))].pt);
            b[static_cast<std::size_t>(l)].push_back(kps_[static_cast<std::size_t>(q)].pt);
        }
        for (std::size_t l = 0; l < db_.size(); ++l) {
            if (a[l].size() < 12) continue;
            std::vector<uchar> mask;
            cv::Mat h = cv::findHomography(a[l], b[l], cv::RANSAC, 4.0, mask);
            if (h.empty() || cv::countNonZero(mask) < 15) continue;
            std::vector<cv::Point2f> c, p;
            for (const auto& q : db_.label(l).corners()) c.push_back(q);
            cv::perspectiveTransform(c, p, h);
            if (!cv::isContourConvex(p)) continue;
            out.push_back({db_.label(l).name, {p[0], p[1], p[2], p[3]}});
        }
        return out;
    }

private:
    const vision::LabelDatabase& db_;
    cv::Ptr<cv::ORB> orb_;
    cv::Mat grey_, desc_;
    std::vector<cv::KeyPoint> kps_;
};

struct Stats {
    std::vector<double> times;       // ms per frame
    std::vector<double> trackTimes, detectTimes;
    std::vector<double> errors;      // alignment error per evaluated label-frame (inf = missed)
    int identityErrors = 0;
    int falseDetections = 0;
    int distractorFrames = 0;
};

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * (v.size() - 1) + 0.5));
    return v[i];
}
double mean(const std::vector<double>& v) { return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / v.size(); }
double precisionAt(const std::vector<double>& e, double px) {
    if (e.empty()) return 0;
    return static_cast<double>(std::count_if(e.begin(), e.end(), [&](double x) { return x <= px; })) / e.size();
}
double meanFinite(const std::vector<double>& e) {
    double s = 0;
    int n = 0;
    for (double x : e)
        if (std::isfinite(x)) s += x, ++n;
    return n ? s / n : 0;
}

struct Scenario {
    std::string group;  // "steady", "occlusion", ...
    std::vector<std::string> labels;
    vision::SequenceOptions options;
};

constexpr double kInFrame = 0.6;  // a label is scored on frames where this much of it is in the frame

void score(const std::vector<Report>& reports, const std::vector<std::string>& names, const std::vector<vision::LabelTruth>& truth,
           Stats& s) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (truth[i].inFrame < kInFrame) continue;
        double e = std::numeric_limits<double>::infinity();
        for (const auto& r : reports)
            if (r.label == names[i]) e = vision::alignmentError(r.corners, truth[i].corners);
        s.errors.push_back(e);
    }
    for (const auto& r : reports)
        if (std::find(names.begin(), names.end(), r.label) == names.end()) ++s.identityErrors;
}

}  // namespace

// Google Benchmark timings of single frames (wall clock, this thread).
namespace gbench {
const vision::LabelDatabase* db = nullptr;
std::vector<cv::Mat> clip;
vision::CameraIntrinsics intrinsics;

void trackingFrames(benchmark::State& state) {
    vision::LabelRecognizer rec(*db, intrinsics);
    rec.process(clip[0]);
    std::size_t i = 0;
    int step = 1;
    for (auto _ : state) {  // back and forth through the clip, so the motion stays continuous
        if (i + 1 >= clip.size()) step = -1;
        if (i == 0) step = 1;
        i = static_cast<std::size_t>(static_cast<long>(i) + step);
        benchmark::DoNotOptimize(rec.process(clip[i]).labels.size());
    }
}
void detectionFrames(benchmark::State& state) {
    vision::RecognizerOptions o;
    o.tracking = false;
    vision::LabelRecognizer rec(*db, intrinsics, o);
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(rec.process(clip[i++ % clip.size()]).labels.size());
}
}  // namespace gbench

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    bool gbenchOnly = false;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--gbench")) gbenchOnly = true;
    int frames = 240, jobs = 4, perGroupArg = 0;
    bool quick = false, vgaOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc) frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--quick")) quick = true;
        else if (!std::strcmp(argv[i], "--gbench")) continue;
        else if (!std::strcmp(argv[i], "--vga-only")) vgaOnly = true;
        else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) jobs = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--per-group") && i + 1 < argc) perGroupArg = std::max(1, std::atoi(argv[++i]));
    }
    if (quick) frames = std::min(frames, 90);
    const std::string labelsDir = std::string(QUELVARO_SOURCE_DIR) + "/assets/labels";
    vision::LabelDatabase db = vision::LabelDatabase::loadFolder(labelsDir);
    for (const auto& w : db.warnings()) std::cerr << "warning: " << w << "\n";
    if (db.empty()) {
        std::cerr << "no labels in " << labelsDir << "\n";
        return 2;
    }
    db.index();  // train the index before timing

    auto image = [&](const std::string& name) { return cv::imread(labelsDir + "/" + name + ".png"); };
    auto width = [&](const std::string& name) { return db.label(static_cast<std::size_t>(db.find(name))).widthMetres; };

    if (gbenchOnly) {
        vision::SequenceOptions o;
        o.frames = 60;
        vision::SequenceGenerator gen({{"Morvena_Vospel", image("Morvena_Vospel"), width("Morvena_Vospel"), {0, 0}}}, o);
        cv::Mat f;
        std::vector<vision::LabelTruth> t;
        while (gen.next(f, t)) gbench::clip.push_back(f.clone());
        gbench::db = &db;
        gbench::intrinsics = gen.intrinsics();
        benchmark::RegisterBenchmark("640x480/tracking_frame", gbench::trackingFrames)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("640x480/detection_frame_15_labels", gbench::detectionFrames)->Unit(benchmark::kMillisecond);
        int bargc = 1;
        benchmark::Initialize(&bargc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

    std::vector<Scenario> scenarios;
    const auto& names = vision::standardLabelNames();
    const int perGroup = perGroupArg > 0 ? perGroupArg : (quick ? 2 : 5);
    for (cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720)}) {
        const std::string res = std::to_string(size.width) + "x" + std::to_string(size.height);
        const int count = size.width == 640 ? perGroup : (vgaOnly ? 0 : 2);
        for (int k = 0; k < count; ++k) {
            vision::SequenceOptions o;
            o.frameSize = size;
            o.frames = frames;
            o.seed = static_cast<std::uint64_t>(100 + k);
            scenarios.push_back({res + " steady", {names[static_cast<std::size_t>((3 * k) % 15)]}, o});
            o.seed += 50;
            o.occlusion = true;
            scenarios.push_back({res + " occlusion", {names[static_cast<std::size_t>((3 * k + 1) % 15)]}, o});
            o.occlusion = false;
            o.seed += 50;
            o.outOfView = {{frames / 3, frames / 3 + 45}};
            scenarios.push_back({res + " out-of-view", {names[static_cast<std::size_t>((3 * k + 2) % 15)]}, o});
            o.outOfView.clear();
            o.seed += 50;
            o.motion = 1.6;
            scenarios.push_back({res + " fast", {names[static_cast<std::size_t>((3 * k + 7) % 15)]}, o});
            o.motion = 1.0;
            o.seed += 50;
            o.distanceMetres = 0.36;
            scenarios.push_back({res + " two labels", {names[static_cast<std::size_t>((2 * k + 4) % 15)], names[static_cast<std::size_t>((2 * k + 11) % 15)]}, o});
        }
    }

    std::map<std::string, Stats> ours, base, oursNoTrack;
    std::vector<std::string> groups;
    for (const auto& sc : scenarios)
        if (std::find(groups.begin(), groups.end(), sc.group) == groups.end()) groups.push_back(sc.group);
    // Scenarios run side by side, each on one thread (one core per recogniser).
    std::mutex mutex;
    std::atomic<std::size_t> nextScenario{0};
    auto worker = [&] {
      for (std::size_t si = nextScenario++; si < scenarios.size(); si = nextScenario++) {
        const Scenario& sc = scenarios[si];
        Stats so, sn, sb;
        std::vector<vision::SequenceLabel> labels;
        for (std::size_t i = 0; i < sc.labels.size(); ++i) {
            const double offset = sc.labels.size() == 1 ? 0.0 : (i == 0 ? -0.05 : 0.05);
            labels.push_back({sc.labels[i], image(sc.labels[i]), width(sc.labels[i]), {offset, 0}});
        }
        vision::SequenceGenerator gen(labels, sc.options);
        vision::LabelRecognizer rec(db, gen.intrinsics());
        vision::RecognizerOptions noTrackOptions;
        noTrackOptions.tracking = false;
        vision::LabelRecognizer recNoTrack(db, gen.intrinsics(), noTrackOptions);
        Baseline baseline(db);
        cv::Mat frame;
        std::vector<vision::LabelTruth> truth;
        while (gen.next(frame, truth)) {
            auto t0 = Clock::now();
            const vision::FrameResult& r = rec.process(frame);
            auto t1 = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
            Stats& s = so;
            s.times.push_back(ms);
            (r.ranDetection ? s.detectTimes : s.trackTimes).push_back(ms);
            std::vector<Report> reports;
            for (const auto& o : r.labels) reports.push_back({o.name, o.corners});
            score(reports, sc.labels, truth, s);

            t0 = Clock::now();
            const vision::FrameResult& r2 = recNoTrack.process(frame);
            t1 = Clock::now();
            Stats& s2 = sn;
            s2.times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            reports.clear();
            for (const auto& o : r2.labels)
                if (o.status != vision::TrackingStatus::ExtendedTracked) reports.push_back({o.name, o.corners});
            score(reports, sc.labels, truth, s2);

            t0 = Clock::now();
            reports = baseline.process(frame);
            t1 = Clock::now();
            Stats& b = sb;
            b.times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            score(reports, sc.labels, truth, b);
        }
        std::lock_guard<std::mutex> lock(mutex);
        for (auto [from, to] : {std::pair<Stats*, Stats*>{&so, &ours[sc.group]}, {&sn, &oursNoTrack[sc.group]}, {&sb, &base[sc.group]}}) {
            to->times.insert(to->times.end(), from->times.begin(), from->times.end());
            to->trackTimes.insert(to->trackTimes.end(), from->trackTimes.begin(), from->trackTimes.end());
            to->detectTimes.insert(to->detectTimes.end(), from->detectTimes.begin(), from->detectTimes.end());
            to->errors.insert(to->errors.end(), from->errors.begin(), from->errors.end());
            to->identityErrors += from->identityErrors;
        }
        std::fprintf(stderr, "done: %s (%s)\n", sc.group.c_str(), sc.labels.front().c_str());
      }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();

    // Distractor frames: table-top clutter and labels that are not in the database.
    {
        const std::vector<std::string> strangers{"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal", "Lunaro_F_Negro", "Cosecha_Alta"};
        const int count = quick ? 40 : 120;
        vision::LabelRecognizer rec(db, vision::CameraIntrinsics::fromFieldOfView({640, 480}));
        Baseline baseline(db);
        for (int i = 0; i < count; ++i) {
            std::vector<cv::Mat> unknown;
            if (i % 2 == 0) unknown.push_back(vision::drawLabel(strangers[static_cast<std::size_t>(i / 2) % strangers.size()], {400, 500}, 7u + static_cast<unsigned>(i)));
            const cv::Mat frame = vision::makeDistractorFrame({640, 480}, static_cast<std::uint64_t>(5000 + i), unknown);
            auto t0 = Clock::now();
            const auto& r = rec.process(frame);
            auto t1 = Clock::now();
            Stats& s = ours["640x480 distractors"];
            s.times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            s.detectTimes.push_back(s.times.back());
            s.falseDetections += static_cast<int>(r.labels.size());
            ++s.distractorFrames;
            t0 = Clock::now();
            const auto b = baseline.process(frame);
            t1 = Clock::now();
            Stats& bs = base["640x480 distractors"];
            bs.times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            bs.falseDetections += static_cast<int>(b.size());
            ++bs.distractorFrames;
        }
        groups.push_back("640x480 distractors");
    }

    std::printf("| sequences | method | frames | median ms | p95 ms | mean ms | track-frame median / p95 ms | detect-frame median / p95 ms | mean err px | P@5px | identity errors | false detections | fps ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& g : groups) {
        const Stats& o = ours[g];
        const Stats& b = base[g];
        const bool distract = o.distractorFrames > 0;
        auto row = [&](const char* method, const Stats& s, bool split, double ratio) {
            char trackCol[64] = "-", detectCol[64] = "-";
            if (split) {
                std::snprintf(trackCol, sizeof trackCol, "%.2f / %.2f", percentile(s.trackTimes, 0.5), percentile(s.trackTimes, 0.95));
                std::snprintf(detectCol, sizeof detectCol, "%.2f / %.2f", percentile(s.detectTimes, 0.5), percentile(s.detectTimes, 0.95));
            }
            std::printf("| %s | %s | %zu | %.2f | %.2f | %.2f | %s | %s | %s | %s | %d | %s | %.1f |\n", g.c_str(), method, s.times.size(),
                        percentile(s.times, 0.5), percentile(s.times, 0.95), mean(s.times), trackCol, detectCol,
                        distract ? "-" : (std::to_string(meanFinite(s.errors)).substr(0, 5)).c_str(),
                        distract ? "-" : std::to_string(precisionAt(s.errors, 5.0)).substr(0, 5).c_str(), s.identityErrors,
                        distract ? std::to_string(s.falseDetections).c_str() : "-", ratio);
        };
        row("ours", o, true, mean(b.times) / std::max(1e-9, mean(o.times)));
        if (!distract) row("ours, detection every frame", oursNoTrack[g], false, mean(b.times) / std::max(1e-9, mean(oursNoTrack[g].times)));
        row("baseline", b, false, 1.0);
    }
    std::fflush(stdout);
    return 0;
}
