// Shared pieces of vision_bench: the per-thread CPU clock, per-frame
// statistics and how a frame's reports are scored against the ground truth.
#pragma once

#include "platform/tracking/vision/Types.h"
#include "tools/vision/testkit/SequenceGenerator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

namespace bench {

// Per-frame times are the CPU time of the calling thread: the cost on one
// core, unaffected by other work on the machine.
inline double threadMilliseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

struct Report {
    std::string label;
    vision::Quad corners;
};

// A label is scored on frames where this much of it is inside the frame.
constexpr double kInFrame = 0.6;

struct Stats {
    std::vector<double> times;       // ms per frame
    std::vector<double> trackTimes, detectTimes;
    std::vector<double> errors;      // alignment error per scored label-frame (inf = missed)
    std::vector<double> findDelays;  // frames from a label coming into view to its first report (inf = never)
    std::vector<double> foundWidths; // label width in pixels at the first report of each sequence
    int identityErrors = 0;
    int falseDetections = 0;
    int distractorFrames = 0;

    void add(const Stats& o) {
        for (auto [to, from] : {std::pair{&times, &o.times}, {&trackTimes, &o.trackTimes}, {&detectTimes, &o.detectTimes},
                                {&errors, &o.errors}, {&findDelays, &o.findDelays}, {&foundWidths, &o.foundWidths}})
            to->insert(to->end(), from->begin(), from->end());
        identityErrors += o.identityErrors;
        falseDetections += o.falseDetections;
        distractorFrames += o.distractorFrames;
    }
};

inline double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}
inline double mean(const std::vector<double>& v) {
    return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}
inline double precisionAt(const std::vector<double>& e, double px) {
    if (e.empty()) return 0;
    return static_cast<double>(std::count_if(e.begin(), e.end(), [&](double x) { return x <= px; })) / static_cast<double>(e.size());
}
inline double meanFinite(const std::vector<double>& e) {
    double s = 0;
    int n = 0;
    for (double x : e)
        if (std::isfinite(x)) s += x, ++n;
    return n ? s / n : 0;
}

// Scores one sequence frame by frame: alignment errors, identity errors, and
// how many frames each label waits, once in view, before it is first reported
// within 5 px (the find delay of each passage in view).
class SequenceScorer {
public:
    explicit SequenceScorer(std::vector<std::string> names) : names_(std::move(names)), state_(names_.size()) {}

    void frame(const std::vector<Report>& reports, const std::vector<vision::LabelTruth>& truth, Stats& s) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            Passage& p = state_[i];
            const Report* r = nullptr;
            for (const auto& rep : reports)
                if (rep.label == names_[i]) r = &rep;
            const double error = r ? vision::alignmentError(r->corners, truth[i].corners) : std::numeric_limits<double>::infinity();
            if (r && !reportedBefore(i)) {
                firstReport_.push_back(i);
                s.foundWidths.push_back(std::hypot(truth[i].corners[1].x - truth[i].corners[0].x,
                                                   truth[i].corners[1].y - truth[i].corners[0].y));
            }
            if (truth[i].inFrame < kInFrame) {
                if (p.inView && !p.found) s.findDelays.push_back(std::numeric_limits<double>::infinity());
                p = Passage{};
                continue;
            }
            s.errors.push_back(error);
            if (!p.inView) p = Passage{true, false, 0};
            if (p.found) continue;
            if (error <= 5.0) {
                s.findDelays.push_back(p.waited);
                p.found = true;
            } else {
                ++p.waited;
            }
        }
        for (const auto& r : reports)
            if (std::find(names_.begin(), names_.end(), r.label) == names_.end()) ++s.identityErrors;
    }
    // A label in view at the end and not yet found counts as never found.
    void finish(Stats& s) const {
        for (const auto& p : state_)
            if (p.inView && !p.found) s.findDelays.push_back(std::numeric_limits<double>::infinity());
    }

private:
    struct Passage {
        bool inView = false;
        bool found = false;
        int waited = 0;
    };
    bool reportedBefore(std::size_t i) const { return std::find(firstReport_.begin(), firstReport_.end(), i) != firstReport_.end(); }

    std::vector<std::string> names_;
    std::vector<Passage> state_;
    std::vector<std::size_t> firstReport_;
};

}  // namespace bench
