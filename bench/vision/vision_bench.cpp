// vision_bench: measures the label recogniser on synthetic sequences with
// ground truth, one core per sequence (per-frame times are the thread's CPU
// time). Four modes:
//
//   vision_bench [--sizes 15,100,1000] [--frames N] [--per-group K] [--jobs J] [--work DIR]
//                [--zoom-from METRES] [--only SEQUENCE]
//       databases of growing size (the app's fifteen labels plus generated
//       catalogue labels): start-up time and memory, then per sequence
//       (steady, occlusion, out-of-view, fast, two labels, zoom-in) detection
//       and tracking frame times, precision at 5 px, find delays and identity
//       errors, and false detections on distractor frames;
//   vision_bench --compare [--frames N] [--per-group K] [--jobs J] [--vga-only] [--quick]
//       the fifteen labels at 640x480 and 1280x720 against a detect-every-frame
//       baseline and against the recogniser without tracking;
//   vision_bench --gbench [--sizes ...] [--work DIR] [Google Benchmark flags]
//       Google Benchmark times tracking and detection frames alone.
//   vision_bench --bottles [--jobs J] [--work DIR] [--sheet PNG] [--quick]
//       labels wrapped round bottles (BottleBench.h).
#include "Baseline.h"
#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "BottleBench.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/LabelArt.h"
#include "tools/vision/testkit/SequenceGenerator.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <opencv2/core/utility.hpp>
#include <opencv2/imgcodecs.hpp>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

using bench::Stats;

// The group is the key under which runAll merges statistics and becomes one table row, so
// scenarios that differ only in label and seed share it. The label list must not be empty, because
// runAll prints its first entry when the scenario is done.
struct Scenario {
    std::string group;  // "640x480 steady", ...
    std::vector<std::string> labels;
    vision::SequenceOptions options;
};

// The k-th sequence of every scenario at `size`; each uses its own label and seed.
std::vector<Scenario> scenarios(cv::Size size, int frames, int k, double zoomFrom) {
    const auto& names = vision::standardLabelNames();
    // Indices wrap after fifteen names, so any k is valid. For k from 0 to 4 the steady, occlusion
    // and out-of-view sequences (3k, 3k + 1, 3k + 2) together use every one of the fifteen labels
    // once.
    auto name = [&](int i) { return names[static_cast<std::size_t>(i % 15)]; };
    const std::string res = std::to_string(size.width) + "x" + std::to_string(size.height);
    std::vector<Scenario> out;
    // One options object is changed step by step and copied into each scenario. A setting meant
    // for a single scenario has to be put back before the next push, or it leaks into the later
    // ones. Seeds run 100 + k, 150 + k, 200 + k and so on, so they stay distinct while k is below
    // 50.
    vision::SequenceOptions o;
    o.frameSize = size;
    o.frames = frames;
    o.seed = static_cast<std::uint64_t>(100 + k);
    out.push_back({res + " steady", {name(3 * k)}, o});
    o.seed += 50;
    o.occlusion = true;
    out.push_back({res + " occlusion", {name(3 * k + 1)}, o});
    o.occlusion = false;
    o.seed += 50;
    // The start scales with the sequence but the length is fixed at 45: 240 frames give the pair
    // 80 and 125, 90 frames give 30 and 75.
    o.outOfView = {{frames / 3, frames / 3 + 45}};
    out.push_back({res + " out-of-view", {name(3 * k + 2)}, o});
    o.outOfView.clear();
    o.seed += 50;
    o.motion = 1.6;
    out.push_back({res + " fast", {name(3 * k + 7)}, o});
    o.motion = 1.0;
    o.seed += 50;
    o.distanceMetres = 0.36;
    // The two indices differ by 7, which is not a multiple of 15, so a sequence never shows the
    // same label twice.
    out.push_back({res + " two labels", {name(2 * k + 4), name(2 * k + 11)}, o});
    o.distanceMetres = 0.30;
    // Zero leaves the zoom sequence out, which is how runComparison calls this. The command line
    // cannot produce it, since parse raises the value to at least 0.16, just above the 0.15 m
    // where the sequence ends.
    if (zoomFrom > 0) {
        // From zoomFrom (0.6 m: 74 px wide at 640x480, under a fifth of the
        // reference) to 0.15 m (about 300 px).
        o.seed += 50;
        o.zoomFromMetres = zoomFrom;
        o.distanceMetres = 0.15;
        out.push_back({res + " zoom-in", {name(3 * k + 5)}, o});
    }
    return out;
}

// Builds the generator's input from the database entries themselves, so the picture and physical
// width drawn are those the recogniser knows. Every name in the scenario must exist in the
// database, because the result of find is used as an index unchecked.
std::vector<vision::SequenceLabel> sequenceLabels(const vision::LabelDatabase& db, const Scenario& sc) {
    std::vector<vision::SequenceLabel> labels;
    for (std::size_t i = 0; i < sc.labels.size(); ++i) {
        // A lone label sits at the centre; a pair is placed 0.05 m to each side, 0.10 m between
        // centres. A third label would land on top of the second, so more than two need another
        // layout here.
        const double offset = sc.labels.size() == 1 ? 0.0 : (i == 0 ? -0.05 : 0.05);
        const auto& ref = db.label(static_cast<std::size_t>(db.find(sc.labels[i])));
        labels.push_back({sc.labels[i], cv::imread(ref.path), ref.widthMetres, {offset, 0}});
    }
    return labels;
}

// Reduces a frame result to the name and corners that the scorer compares with the truth. Without
// withExtended, labels whose status is ExtendedTracked are dropped; runComparison does this for
// the recogniser that runs with tracking off.
std::vector<bench::Report> reportsOf(const vision::FrameResult& r, bool withExtended = true) {
    std::vector<bench::Report> out;
    for (const auto& o : r.labels)
        if (withExtended || o.status != vision::TrackingStatus::ExtendedTracked) out.push_back({o.name, o.corners});
    return out;
}

// Runs `work(scenario, stats)` for every scenario on `jobs` threads, each
// scenario on one thread, and gathers the statistics by group.
using Methods = std::map<std::string, std::map<std::string, Stats>>;  // method -> group -> stats
// The callback is called from several threads at once, so whatever it captures must be usable
// concurrently; the callers here share only the database and build generators, recognisers and
// scorers inside the call. Its second argument is private to the scenario and needs no lock.
void runAll(const std::vector<Scenario>& all, int jobs, const std::function<void(const Scenario&, std::map<std::string, Stats>&)>& work,
            Methods& into) {
    std::mutex mutex;
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic post-increment hands each index to exactly one thread, so long and short
        // sequences balance themselves without a fixed split. The counter runs past the end, once
        // per thread, and that is what stops each worker.
        for (std::size_t i = next++; i < all.size(); i = next++) {
            std::map<std::string, Stats> local;
            work(all[i], local);
            // The lock is taken only after the sequence has finished, so threads do not wait on
            // each other while frames are being timed. It covers both the shared maps, where
            // operator[] may insert, and the progress line.
            std::lock_guard<std::mutex> lock(mutex);
            for (auto& [method, s] : local) into[method][all[i].group].add(s);
            std::fprintf(stderr, "done: %s (%s)\n", all[i].group.c_str(), all[i].labels.front().c_str());
        }
    };
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works as well: three jobs mean two extra threads, and
    // one job creates none. The joins below must come before the return, since the workers hold
    // references to this function's locals.
    for (int i = 1; i < jobs; ++i) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
}

// Plays one sequence through a new recogniser, so no tracking state carries over from another
// scenario. The generator supplies both the frames and the camera intrinsics, which keeps the
// recogniser's geometry in line with how the frames were made.
void runOurs(const vision::LabelDatabase& db, const Scenario& sc, Stats& s) {
    vision::SequenceGenerator gen(sequenceLabels(db, sc), sc.options);
    vision::LabelRecognizer rec(db, gen.intrinsics());
    bench::SequenceScorer scorer(sc.labels);
    cv::Mat frame;
    std::vector<vision::LabelTruth> truth;
    while (gen.next(frame, truth)) {
        // Only process lies between the two clock readings; drawing the frame and scoring it stay
        // outside. Each time goes into the overall list and also into the detect or track list, so
        // those two always add up to the total that share() divides by.
        const double t0 = bench::threadMilliseconds();
        const vision::FrameResult& r = rec.process(frame);
        const double ms = bench::threadMilliseconds() - t0;
        s.times.push_back(ms);
        (r.ranDetection ? s.detectTimes : s.trackTimes).push_back(ms);
        scorer.frame(reportsOf(r), truth, s);
    }
    // Closes the score once the last frame is in; calling it inside the loop would end the
    // sequence's bookkeeping early.
    scorer.finish(s);
}

// Table-top clutter and labels that are not in the database.
cv::Mat distractorFrame(int i) {
    // Even frames carry one of these, odd frames only clutter. Frame 0 takes the first name, frame
    // 2 the second, and frame 10 the first again but drawn with seed 17 instead of 7. All seeds
    // derive from the index, so every database size and method is given the same frames.
    static const std::vector<std::string> strangers{"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal", "Lunaro_F_Negro", "Cosecha_Alta"};
    std::vector<cv::Mat> unknown;
    if (i % 2 == 0)
        unknown.push_back(vision::drawLabel(strangers[static_cast<std::size_t>(i / 2) % strangers.size()], {400, 500}, 7u + static_cast<unsigned>(i)));
    return vision::makeDistractorFrame({640, 480}, static_cast<std::uint64_t>(5000 + i), unknown);
}

// Formats one or two doubles; when the format has a single conversion the second argument is
// ignored, as printf allows. Results longer than 63 characters are cut rather than overrun. The
// format must only use conversions for doubles.
std::string fmt(const char* f, double a, double b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

// The share of frames that ran the detector.
std::string share(const Stats& s) {
    // Twelve detector frames out of 240 print as 5 %. The check for an empty list avoids dividing
    // zero by zero when nothing was recorded.
    return s.times.empty() ? "-" : fmt("%.0f %%", 100.0 * static_cast<double>(s.detectTimes.size()) / static_cast<double>(s.times.size()));
}

// Prints median and worst delay in frames. A label that was not found is held as a non-finite
// delay, which is then the maximum, so one such entry turns the second figure into "never". The
// early return is needed because max_element on an empty list returns the end iterator.
std::string delays(const std::vector<double>& d) {
    if (d.empty()) return "-";
    const double worst = *std::max_element(d.begin(), d.end());
    return fmt("%.0f / ", bench::percentile(d, 0.5)) + (std::isfinite(worst) ? fmt("%.0f", worst) : std::string("never"));
}

struct Args {
    std::vector<std::size_t> sizes{15, 100, 1000};
    // A perGroup of 0 means not given: runScaling then takes 1 sequence per group, and
    // runComparison 5, or 2 with --quick.
    int frames = 240, jobs = 1, perGroup = 0;
    double zoomFrom = 0.6;
    // Left empty it selects everything, because searching for an empty string succeeds at position
    // 0.
    std::string only;  // run only the sequences whose name contains this
    bool quick = false, vgaOnly = false, compare = false, gbench = false, bottles = false, startup = false;
    std::string sheet;  // --bottles: contact sheet of the views
    std::string work = QUELVARO_BENCH_WORK_DIR;
    // Holds pointers into main's argv, not copies, which is fine as argv lives as long as the
    // program.
    std::vector<char*> gbenchArgs;  // argv[0] and every flag not ours, for Google Benchmark
};

// Returns false for an unknown flag, and main then prints the usage. A flag that needs a value but
// comes last fails its "more" test, drops through the whole chain and is rejected the same way.
// Text that is not a number reads as 0 and is raised to the flag's minimum, so "--frames x" gives
// 10.
bool parse(int argc, char** argv, Args& a) {
    a.gbenchArgs.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string s = argv[i];
        const bool more = i + 1 < argc;
        if (s == "--frames" && more) a.frames = std::max(10, std::atoi(argv[++i]));
        else if (s == "--jobs" && more) a.jobs = std::max(1, std::atoi(argv[++i]));
        else if (s == "--per-group" && more) a.perGroup = std::max(1, std::atoi(argv[++i]));
        else if (s == "--work" && more) a.work = argv[++i];
        else if (s == "--zoom-from" && more) a.zoomFrom = std::max(0.16, std::atof(argv[++i]));
        else if (s == "--only" && more) a.only = argv[++i];
        else if (s == "--sizes" && more) {
            // The given list replaces the defaults instead of adding to them. Items that are not
            // positive numbers are skipped, so "15,x,100" gives 15 and 100; a list with nothing
            // left is an error, which means later code can rely on at least one size.
            a.sizes.clear();
            std::stringstream list(argv[++i]);
            for (std::string item; std::getline(list, item, ',');)
                if (const long n = std::atol(item.c_str()); n > 0) a.sizes.push_back(static_cast<std::size_t>(n));
            if (a.sizes.empty()) return false;
        } else if (s == "--quick") a.quick = true;
        else if (s == "--vga-only") a.vgaOnly = true;
        else if (s == "--compare") a.compare = true;
        else if (s == "--gbench") a.gbench = true;
        else if (s == "--bottles") a.bottles = true;
        else if (s == "--startup") a.startup = true;
        else if (s == "--sheet" && more) a.sheet = argv[++i];
        else if (s.rfind("--benchmark_", 0) == 0) a.gbenchArgs.push_back(argv[i]);
        else return false;
    }
    // Applied after the loop so that the order of flags does not matter: 240 frames become 90,
    // while an explicit 50 stays 50.
    if (a.quick) a.frames = std::min(a.frames, 90);
    return true;
}

// Ends the program with status 2 on failure instead of returning an error, so callers can use the
// result directly. It must therefore not be called where a caller needs to clean up first.
vision::LabelDatabase loadDatabase(const Args& a, std::size_t size) {
    std::string error;
    const std::string folder = bench::databaseFolder(a.work, size, std::max(4, a.jobs), error);
    if (folder.empty()) {
        std::cerr << "vision_bench: " << error << "\n";
        std::exit(2);
    }
    // Through a saved database, as the app starts: the references are then
    // read back from it when a label is tracked.
    vision::LabelDatabaseOptions options;
    // Kept apart from the "saved" folder, which runStartup and runScaling delete. A database
    // loaded here goes on reading its references from this folder, so it must not be removed while
    // one is in use.
    options.savedDatabaseFolder = a.work + "/saved-runs";
    vision::LabelDatabase db = vision::LabelDatabase::loadFolder(folder, options);
    for (const auto& w : db.warnings()) std::cerr << "warning: " << w << "\n";
    // Fewer usable labels than requested would put the timings in the wrong row of the tables, so
    // a mismatch stops the run. The warnings are printed first and show why images were left out.
    if (db.size() != size) {
        std::cerr << "vision_bench: " << folder << " holds " << db.size() << " usable labels, not " << size << "\n";
        std::exit(2);
    }
    return db;
}

// Labels from images on the cores the benchmark is given (`taskset -c 0,1`
// for two), three times each, with OpenCV's own functions on the analysing
// threads alone and with OpenCV's worker pool under them too; then the saved
// database written and read back: the memory it holds, and the most it held
// while loading. The load average is printed first: wall times follow it.
int runStartup(const Args& a) {
    cpu_set_t given;
    CPU_ZERO(&given);
    // Counts the CPUs this process may run on, not those in the machine, so a taskset limit shows
    // in the heading. If the call fails, 0 is printed.
    const int cores = sched_getaffinity(0, sizeof given, &given) == 0 ? CPU_COUNT(&given) : 0;
    double load = 0;
    // The first number in /proc/loadavg is the one-minute average. If the file cannot be opened or
    // read, the load stays 0 and the run goes on.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    std::printf("%d cores, load average %.1f\n\n", cores, load);
    std::printf("| labels | from | OpenCV threads | run | start-up s | CPU s | resident MB | peak MB |\n|---|---|---|---|---|---|---|---|\n");
    const auto row = [](const char* from, const char* threads, int run, const bench::StartupCost& c) {
        std::printf("| %zu | %s | %s | %d | %.2f | %.2f | %.0f | %.0f |\n", c.labels, from, threads, run, c.seconds, c.cpuSeconds, c.megabytes,
                    c.peakMegabytes);
        std::fflush(stdout);
    };
    for (std::size_t size : a.sizes) {
        std::string error;
        const std::string folder = bench::databaseFolder(a.work, size, std::max(4, a.jobs), error);
        if (folder.empty()) {
            std::cerr << "vision_bench: " << error << "\n";
            return 2;
        }
        // The two thread settings alternate inside each run rather than being measured in blocks,
        // so a slow change in machine load touches both alike.
        for (int run = 1; run <= 3; ++run)
            for (const int openCvThreads : {1, -1})
                row("images", openCvThreads == 1 ? "none" : "one per core", run,
                    bench::measureStartup(folder, "", 0, openCvThreads, false));
        const std::string saved = a.work + "/saved";
        std::error_code ec;
        // With the folder gone, the next measurement has to work from the images and write a new
        // saved database, which the last row then reads back; the two rows must stay in this
        // order. The error-code overload keeps a folder that does not exist yet from throwing.
        std::filesystem::remove_all(saved, ec);
        row("images, saving", "none", 1, bench::measureStartup(folder, saved, 0, 1, false));
        row("saved database", "none", 1, bench::measureStartup(folder, saved, 1));
    }
    return 0;
}

// Databases of growing size: start-up cost, then every sequence on each.
int runScaling(const Args& a) {
    const int perGroup = a.perGroup > 0 ? a.perGroup : 1;
    std::vector<std::string> folders;
    // All label folders are prepared before the first measurement, so producing images does not
    // mix with the timings and a failure ends the run before any table is begun.
    for (std::size_t size : a.sizes) {
        std::string error;
        folders.push_back(bench::databaseFolder(a.work, size, std::max(4, a.jobs), error));
        if (folders.back().empty()) {
            std::cerr << "vision_bench: " << error << "\n";
            return 2;
        }
    }
    // Start-up: reading the images on one core, on every core, and reading
    // the saved database the first run wrote.
    std::printf("| labels | descriptors | start-up, images, 1 core s | start-up, images, all cores s (CPU s) | start-up, saved database s (CPU s) | "
                "memory MB (KB a label) | saved database MB (KB a label) | load peak MB |\n|---|---|---|---|---|---|---|---|\n");
    for (const auto& folder : folders) {
        const std::string saved = a.work + "/saved";
        std::error_code ec;
        // The order of the three measurements matters. The first finds no saved database and
        // writes one, the second is given no folder and so has to use the images, and the third
        // reads what the first wrote.
        std::filesystem::remove_all(saved, ec);
        const bench::StartupCost cold = bench::measureStartup(folder, saved, 1);
        const bench::StartupCost parallel = bench::measureStartup(folder, "", 0);
        const bench::StartupCost warm = bench::measureStartup(folder, saved, 1);
        double megabytes = 0;
        for (const auto& e : std::filesystem::directory_iterator(saved, ec)) megabytes += static_cast<double>(e.file_size()) / (1024.0 * 1024.0);
        // The size on disk is the sum of all files in the saved folder. As an example, 3 MB over
        // 15 labels is 1024 * 3 / 15, about 205 KB a label. The floor of 1 avoids a division by
        // zero when no label was loaded.
        const auto perLabel = [&](double mb) { return 1024.0 * mb / static_cast<double>(std::max<std::size_t>(1, warm.labels)); };
        // A third measurement that succeeded without using the saved database also counts as
        // failed, since its time would otherwise appear under the wrong heading.
        if (!cold.ok || !warm.ok || !parallel.ok || !warm.fromSaved) std::printf("| %s | - | failed | - | - | - | - | - |\n", folder.c_str());
        else
            std::printf("| %zu | %zu | %.2f | %.2f (%.2f) | %.2f (%.2f) | %.1f (%.0f) | %.2f (%.0f) | %.1f |\n", cold.labels, cold.descriptors,
                        cold.seconds, parallel.seconds, parallel.cpuSeconds, warm.seconds, warm.cpuSeconds, warm.megabytes,
                        perLabel(warm.megabytes), megabytes, perLabel(megabytes), warm.peakMegabytes);
        std::fflush(stdout);
    }
    std::printf("\n| labels | sequences | frames | detector runs | detect-frame median / p95 ms | track-frame median / p95 ms | frame median / mean ms | "
                "mean err px | P@5px | find delay median / max frames | first found at px | identity errors | false detections |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    std::fflush(stdout);
    for (std::size_t size : a.sizes) {
        // One database per size is shared by all worker threads and lives until that size's rows
        // are printed; only the recognisers built on it are per sequence.
        const vision::LabelDatabase db = loadDatabase(a, size);
        std::vector<Scenario> all;
        for (int k = 0; k < perGroup; ++k)
            for (auto& sc : scenarios({640, 480}, a.frames, k, a.zoomFrom))
                if (sc.group.find(a.only) != std::string::npos) all.push_back(std::move(sc));
        Methods results;
        runAll(all, a.jobs, [&](const Scenario& sc, std::map<std::string, Stats>& out) { runOurs(db, sc, out["ours"]); }, results);
        Stats distract;
        // The distractor run obeys --only like a sequence name: "steady" skips it, while "640x480"
        // matches both it and the sequences.
        const bool distractors = std::string("640x480 distractors").find(a.only) != std::string::npos;
        if (distractors) {
            // A single recogniser sees all distractor frames in turn, so a false label it starts
            // to track can be counted again in later frames. This runs on the main thread after
            // runAll has joined its workers.
            vision::LabelRecognizer rec(db, vision::CameraIntrinsics::fromFieldOfView({640, 480}));
            for (int i = 0; i < (a.quick ? 40 : 120); ++i) {
                const cv::Mat frame = distractorFrame(i);
                const double t0 = bench::threadMilliseconds();
                const auto& r = rec.process(frame);
                const double ms = bench::threadMilliseconds() - t0;
                distract.times.push_back(ms);
                (r.ranDetection ? distract.detectTimes : distract.trackTimes).push_back(ms);
                // No label in these frames belongs to the database, so every reported one is
                // false; two in the same frame count as two.
                distract.falseDetections += static_cast<int>(r.labels.size());
                ++distract.distractorFrames;
            }
        }
        // Collects groups in the order the scenarios were made. Walking the results map instead
        // would sort the rows alphabetically, with "fast" ahead of "steady".
        std::vector<std::string> groups;
        for (const auto& sc : all)
            if (std::find(groups.begin(), groups.end(), sc.group) == groups.end()) groups.push_back(sc.group);
        for (const auto& g : groups) {
            const Stats& s = results["ours"][g];
            // The strings behind the c_str() calls are temporaries that live until this whole call
            // ends. Storing one of those pointers in a variable first would leave it dangling.
            std::printf("| %zu | %s | %zu | %s | %s | %s | %s | %.2f | %.3f | %s | %s | %d | - |\n", size, g.c_str(), s.times.size(),
                        share(s).c_str(),
                        fmt("%.2f / %.2f", bench::percentile(s.detectTimes, 0.5), bench::percentile(s.detectTimes, 0.95)).c_str(),
                        fmt("%.2f / %.2f", bench::percentile(s.trackTimes, 0.5), bench::percentile(s.trackTimes, 0.95)).c_str(),
                        fmt("%.2f / %.2f", bench::percentile(s.times, 0.5), bench::mean(s.times)).c_str(),
                        bench::meanFinite(s.errors), bench::precisionAt(s.errors, 5.0), delays(s.findDelays).c_str(),
                        s.foundWidths.empty() ? "-" : fmt("%.0f", bench::percentile(s.foundWidths, 0.5)).c_str(), s.identityErrors);
        }
        if (distractors)
            std::printf("| %zu | 640x480 distractors | %zu | %s | %s | - | %s | - | - | - | - | - | %d |\n", size, distract.times.size(),
                    share(distract).c_str(),
                    fmt("%.2f / %.2f", bench::percentile(distract.detectTimes, 0.5), bench::percentile(distract.detectTimes, 0.95)).c_str(),
                    fmt("%.2f / %.2f", bench::percentile(distract.times, 0.5), bench::mean(distract.times)).c_str(),
                    distract.falseDetections);
        std::fflush(stdout);
    }
    return 0;
}

// The fifteen labels against the baseline and the recogniser without tracking.
int runComparison(const Args& a) {
    const vision::LabelDatabase db = loadDatabase(a, 15);
    const int perGroup = a.perGroup > 0 ? a.perGroup : (a.quick ? 2 : 5);
    std::vector<Scenario> all;
    for (cv::Size size : {cv::Size(640, 480), cv::Size(1280, 720)}) {
        // --per-group changes only the 640x480 count; 1280x720 has 2 sequences per group, or none
        // with --vga-only. By default that is 5 * 5 + 2 * 5 = 35 sequences, as each k yields five
        // scenarios without the zoom.
        const int count = size.width == 640 ? perGroup : (a.vgaOnly ? 0 : 2);
        for (int k = 0; k < count; ++k)
            for (auto& sc : scenarios(size, a.frames, k, 0.0))
                if (sc.group.find(a.only) != std::string::npos) all.push_back(std::move(sc));
    }
    Methods results;
    runAll(all, a.jobs, [&](const Scenario& sc, std::map<std::string, Stats>& out) {
        vision::SequenceGenerator gen(sequenceLabels(db, sc), sc.options);
        vision::LabelRecognizer rec(db, gen.intrinsics());
        vision::RecognizerOptions noTrackOptions;
        noTrackOptions.tracking = false;
        vision::LabelRecognizer recNoTrack(db, gen.intrinsics(), noTrackOptions);
        bench::Baseline baseline(db);
        // All three methods get the same frames on the same thread, one after another, so their
        // times and errors can be compared frame by frame. Each has its own scorer because they
        // report different labels.
        bench::SequenceScorer scoreOurs(sc.labels), scoreNoTrack(sc.labels), scoreBase(sc.labels);
        // These references stay valid although later lookups add keys, because inserting into a
        // std::map does not move its existing elements. The method names must match the ones in
        // the table loop below exactly.
        Stats &so = out["ours"], &sn = out["ours, detection every frame"], &sb = out["baseline"];
        cv::Mat frame;
        std::vector<vision::LabelTruth> truth;
        while (gen.next(frame, truth)) {
            double t0 = bench::threadMilliseconds();
            const vision::FrameResult& r = rec.process(frame);
            double ms = bench::threadMilliseconds() - t0;
            so.times.push_back(ms);
            (r.ranDetection ? so.detectTimes : so.trackTimes).push_back(ms);
            scoreOurs.frame(reportsOf(r), truth, so);

            t0 = bench::threadMilliseconds();
            const vision::FrameResult& r2 = recNoTrack.process(frame);
            sn.times.push_back(bench::threadMilliseconds() - t0);
            scoreNoTrack.frame(reportsOf(r2, false), truth, sn);

            t0 = bench::threadMilliseconds();
            const auto reports = baseline.process(frame);
            sb.times.push_back(bench::threadMilliseconds() - t0);
            scoreBase.frame(reports, truth, sb);
        }
    }, results);
    {
        vision::LabelRecognizer rec(db, vision::CameraIntrinsics::fromFieldOfView({640, 480}));
        bench::Baseline baseline(db);
        Stats &s = results["ours"]["640x480 distractors"], &bs = results["baseline"]["640x480 distractors"];
        for (int i = 0; i < (a.quick ? 40 : 120); ++i) {
            const cv::Mat frame = distractorFrame(i);
            double t0 = bench::threadMilliseconds();
            const auto& r = rec.process(frame);
            s.times.push_back(bench::threadMilliseconds() - t0);
            (r.ranDetection ? s.detectTimes : s.trackTimes).push_back(s.times.back());
            s.falseDetections += static_cast<int>(r.labels.size());
            ++s.distractorFrames;
            t0 = bench::threadMilliseconds();
            bs.falseDetections += static_cast<int>(baseline.process(frame).size());
            bs.times.push_back(bench::threadMilliseconds() - t0);
            ++bs.distractorFrames;
        }
    }
    std::vector<std::string> groups;
    for (const auto& sc : all)
        if (std::find(groups.begin(), groups.end(), sc.group) == groups.end()) groups.push_back(sc.group);
    // Added by hand since no scenario carries this group; its statistics were put straight into
    // the results above.
    groups.push_back("640x480 distractors");

    std::printf("| sequences | method | frames | median ms | p95 ms | mean ms | track-frame median / p95 ms | detect-frame median / p95 ms | "
                "mean err px | P@5px | identity errors | false detections | fps ratio |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& g : groups) {
        const Stats& base = results["baseline"][g];
        for (const char* method : {"ours", "ours, detection every frame", "baseline"}) {
            // The detection-every-frame method has no distractor entry, so its row is skipped
            // there. count is used because operator[] would create an empty entry and print a row
            // of zeros.
            if (!results[method].count(g)) continue;
            const Stats& s = results[method][g];
            // Distractor rows have no true corners, so their error and precision show "-", and
            // other rows show "-" for false detections. Only "ours" has its times split into
            // tracking and detection frames.
            const bool distract = s.distractorFrames > 0, split = std::string(method) == "ours";
            // The last column divides the baseline's mean time by this method's: 30 ms against 6
            // ms gives 5.0, and the baseline's own row gives 1.0.
            std::printf("| %s | %s | %zu | %.2f | %.2f | %.2f | %s | %s | %s | %s | %d | %s | %.1f |\n", g.c_str(), method, s.times.size(),
                        bench::percentile(s.times, 0.5), bench::percentile(s.times, 0.95), bench::mean(s.times),
                        split ? fmt("%.2f / %.2f", bench::percentile(s.trackTimes, 0.5), bench::percentile(s.trackTimes, 0.95)).c_str() : "-",
                        split ? fmt("%.2f / %.2f", bench::percentile(s.detectTimes, 0.5), bench::percentile(s.detectTimes, 0.95)).c_str() : "-",
                        distract ? "-" : fmt("%.3f", bench::meanFinite(s.errors)).c_str(),
                        distract ? "-" : fmt("%.3f", bench::precisionAt(s.errors, 5.0)).c_str(), s.identityErrors,
                        distract ? std::to_string(s.falseDetections).c_str() : "-",
                        bench::mean(base.times) / std::max(1e-9, bench::mean(s.times)));
        }
    }
    std::fflush(stdout);
    return 0;
}

// Google Benchmark: tracking frames and detection frames alone (wall clock,
// this thread), on each database size.
int runGbench(Args& a) {
    // Static storage lets the benchmark lambdas use these without capturing them. The databases
    // sit behind unique_ptr so that their addresses hold while the vector grows, as the lambdas
    // keep raw pointers to them.
    static std::vector<std::unique_ptr<vision::LabelDatabase>> databases;
    static std::vector<cv::Mat> clip;
    static std::vector<std::unique_ptr<vision::LabelDatabase>> fresh;  // read from the saved file, never used
    static vision::CameraIntrinsics intrinsics;
    for (std::size_t size : a.sizes) databases.push_back(std::make_unique<vision::LabelDatabase>(loadDatabase(a, size)));
    {
        const auto& db = *databases.front();
        vision::SequenceOptions o;
        o.frames = 60;
        const auto& ref = db.label(static_cast<std::size_t>(db.find("Morvena_Vospel")));
        vision::SequenceGenerator gen({{ref.name, cv::imread(ref.path), ref.widthMetres, {0, 0}}}, o);
        // The generator is handed this same Mat for each frame, and copying a cv::Mat only shares
        // its pixels, so the loop stores clones to keep the frames independent. The clip comes
        // from the first database and is replayed against all sizes.
        cv::Mat f;
        std::vector<vision::LabelTruth> t;
        while (gen.next(f, t)) clip.push_back(f.clone());
        intrinsics = gen.intrinsics();
    }
    for (const auto& db : databases) {
        const std::string n = std::to_string(db->size());
        const vision::LabelDatabase* d = db.get();
        // Back and forth through the clip, so the motion stays continuous;
        // the scheduled detections are included.
        benchmark::RegisterBenchmark(("640x480/tracking_frame/" + n + "_labels").c_str(), [d](benchmark::State& state) {
            vision::LabelRecognizer rec(*d, intrinsics);
            // The first frame is processed before the timed loop, so building the recogniser and
            // its initial search are not counted as tracking.
            rec.process(clip[0]);
            std::size_t i = 0;
            int step = 1;
            for (auto _ : state) {
                // With 60 frames the index runs 0, 1, ... 59, 58, ... 0, 1. The test for 0 comes
                // second so that the very first step goes forward; the clip needs at least two
                // frames for the index to stay in range.
                if (i + 1 >= clip.size()) step = -1;
                if (i == 0) step = 1;
                i = static_cast<std::size_t>(static_cast<long>(i) + step);
                benchmark::DoNotOptimize(rec.process(clip[i]).labels.size());
            }
        })->Unit(benchmark::kMillisecond);
        // What a label costs when a recogniser starts tracking it: its
        // reference read back from the saved database, decoded and its
        // pyramid made.
        benchmark::RegisterBenchmark(("reference_pyramid/" + n + "_labels").c_str(), [d](benchmark::State& state) {
            std::vector<cv::Mat> pyramid;
            std::size_t i = 0;
            for (auto _ : state) benchmark::DoNotOptimize(d->pyramid(i++ % d->size(), pyramid));
        })->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("640x480/detection_frame/" + n + "_labels").c_str(), [d](benchmark::State& state) {
            vision::RecognizerOptions o;
            o.tracking = false;
            vision::LabelRecognizer rec(*d, intrinsics, o);
            // Here the clip simply wraps from the last frame to the first; with tracking off the
            // jump does not disturb anything.
            std::size_t i = 0;
            for (auto _ : state) benchmark::DoNotOptimize(rec.process(clip[i++ % clip.size()]).labels.size());
        })->Unit(benchmark::kMillisecond);
        // The first detection frame after a load, the worst: the labels it
        // compares have their thumbnails made from their references then.
        // Each run on a copy of the database as read, with none made yet.
        benchmark::RegisterBenchmark(("640x480/first_detection_frame/" + n + "_labels").c_str(), [i = fresh.size()](benchmark::State& state) {
            vision::RecognizerOptions o;
            o.tracking = false;
            std::unique_ptr<vision::LabelDatabase> copy;
            std::unique_ptr<vision::LabelRecognizer> rec;
            for (auto _ : state) {
                state.PauseTiming();
                // The old recogniser was built on the old copy, so it is destroyed before that
                // copy is replaced.
                rec.reset();
                copy = std::make_unique<vision::LabelDatabase>(*fresh[i]);
                rec = std::make_unique<vision::LabelRecognizer>(*copy, intrinsics, o);
                state.ResumeTiming();
                benchmark::DoNotOptimize(rec->process(clip[0]).labels.size());
            }
        })->Unit(benchmark::kMillisecond)->Iterations(5);
        fresh.push_back(std::make_unique<vision::LabelDatabase>(loadDatabase(a, d->size())));
    }
    // The count is taken before the closing null pointer is added, as argv arrays end in a null
    // that argc leaves out. Initialize removes the flags it knows, and anything left over ends the
    // run with status 2.
    int argc = static_cast<int>(a.gbenchArgs.size());
    a.gbenchArgs.push_back(nullptr);
    benchmark::Initialize(&argc, a.gbenchArgs.data());
    if (benchmark::ReportUnrecognizedArguments(argc, a.gbenchArgs.data())) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Keeps OpenCV's work on the calling thread. The per-thread CPU clock would miss whatever ran
    // in its worker pool, and parallel sequences would compete for cores.
    cv::setNumThreads(1);
    Args args;
    if (!parse(argc, argv, args)) {
        std::cerr << "usage: vision_bench [--sizes 15,100,1000] [--frames N] [--per-group K] [--jobs J] [--work DIR]\n"
                     "                    [--zoom-from METRES] [--only SEQUENCE]\n"
                     "       vision_bench --compare [--frames N] [--per-group K] [--jobs J] [--vga-only] [--quick] [--only SEQUENCE]\n"
                     "       vision_bench --gbench [--sizes ...] [--work DIR] [--benchmark_...]\n"
                     "       vision_bench --bottles [--jobs J] [--work DIR] [--sheet PNG] [--quick]\n"
                     "       vision_bench --startup [--sizes 500,1000] [--work DIR]\n";
        return 2;
    }
    // If several mode flags are given, the first match in this order wins; with none, the scaling
    // run is the default. The bottle mode takes its frame count from --quick alone, 60 or 150, and
    // ignores --frames.
    if (args.gbench) return runGbench(args);
    if (args.bottles)
        return bench::runBottleBench({args.work, args.sheet, args.jobs, args.quick ? 60 : 150, !args.quick});
    if (args.compare) return runComparison(args);
    if (args.startup) return runStartup(args);
    return runScaling(args);
}
