/*
 * Measures how the recogniser copes with labels on bottles and prints the results as Markdown
 * tables, with an optional picture sheet. runBottleBench loads databases that describe the same
 * labels as flat or as lying on bottles, then renders random single views, recognises them in
 * parallel and prints a row for each group. Labels unknown to the database follow, and moving
 * sequences come last. Worker threads share the databases for reading; each job makes its own
 * recogniser and writes to its own slot of a vector sized beforehand, so results need no lock.
 */
#include "BottleBench.h"

#include "BenchDatabases.h"
#include "BenchSupport.h"
#include "platform/tracking/vision/LabelDatabase.h"
#include "platform/tracking/vision/LabelRecognizer.h"
#include "tools/vision/testkit/BottleScene.h"
#include "tools/vision/testkit/LabelArt.h"
#include "tools/vision/testkit/SequenceGenerator.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Bottle radii in metres. They are also the keys of the databases in runBottleBench, looked up by
// exact value, so a view must carry one of these numbers unchanged.
constexpr double kRadii[] = {0.035, 0.0375, 0.040, 0.0425, 0.045};

// A copy of labels folder `from` (its images linked) whose labels.json puts
// every label on a bottle `diameter` across.
std::string bottleFolder(const std::string& work, const std::string& from, double diameter, std::string& error) {
    char name[64];
    // A diameter of 0.075 on the folder labels-15 gives bottles-labels-15-0.0750. Four decimals
    // keep the folders of the different radii apart.
    std::snprintf(name, sizeof name, "bottles-%s-%.4f", fs::path(from).filename().c_str(), diameter);
    const fs::path dir = fs::path(work) / name;
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    for (const auto& e : fs::directory_iterator(from, ec)) {
        if (!vision::LabelDatabase::isImageFile(e.path().string())) continue;
        // `from` may itself hold links, so the path is resolved first: the new link then points
        // straight at the image and not at another link.
        fs::create_symlink(fs::canonical(e.path(), ec), dir / e.path().filename(), ec);
        if (ec) {
            error = "cannot link " + e.path().string() + " into " + dir.string();
            return "";
        }
    }
    // The wildcard entry is spliced in as text right after the first brace, keeping the entries
    // already there: {"A": {"width": 0.08}} becomes {"*": {"diameter": 0.070000},"A": {"width":
    // 0.08}}. A missing file reads as empty text and, like an object without entries, is replaced
    // by one that holds the wildcard alone, which avoids a trailing comma.
    std::stringstream text;
    text << std::ifstream(fs::path(from) / "labels.json").rdbuf();
    std::string json = text.str();
    const std::size_t open = json.find('{');
    if (open == std::string::npos) json = "{}";
    const std::string entry = "\"*\": {\"diameter\": " + std::to_string(diameter) + "}";
    json = json.find('"') == std::string::npos ? "{" + entry + "}" : json.insert(json.find('{') + 1, entry + ",");
    std::ofstream(dir / "labels.json") << json;
    return dir.string();
}

// The databases of one run share a single `saved` folder. Warnings go to stderr, so they stay out
// of the tables on stdout.
vision::LabelDatabase load(const std::string& folder, const std::string& saved) {
    vision::LabelDatabaseOptions o;
    o.savedDatabaseFolder = saved;
    vision::LabelDatabase db = vision::LabelDatabase::loadFolder(folder, o);
    for (const auto& w : db.warnings()) std::cerr << "warning: " << w << "\n";
    return db;
}

struct ViewCase {
    std::string label;
    vision::BottleViewOptions view;
};

// The outcome of one view. `error` stays infinite and `reported` is meaningless unless `found` is
// set; `wrong` counts reports under any other name.
struct ViewResult {
    bool found = false;
    int wrong = 0;
    double error = std::numeric_limits<double>::infinity();
    double ms = 0;
    vision::Quad reported{};
    vision::BottleTruth truth;
    cv::Mat frame;
};

// Views of every app label on a bottle of each radius: distance, turn,
// camera tilt and roll, place in the frame and background drawn at random.
std::vector<ViewCase> viewCases() {
    std::vector<ViewCase> out;
    // A fixed seed gives the same views on every run, so figures can be compared. The values come
    // from one stream, so adding, removing or reordering a draw changes the views after it.
    cv::RNG rng(31);
    const auto& names = vision::standardLabelNames();
    for (double radius : kRadii)
        for (int repeat = 0; repeat < 3; ++repeat)
        for (const auto& name : names) {
            ViewCase c{name, {}};
            c.view.radiusMetres = radius;
            c.view.distanceMetres = rng.uniform(0.20, 0.45);
            c.view.turnRadians = rng.uniform(-20.0, 20.0) * CV_PI / 180.0;
            c.view.tiltRadians = rng.uniform(-0.25, 0.25);
            c.view.rollRadians = rng.uniform(-0.15, 0.15);
            c.view.offset = {rng.uniform(-0.15, 0.15), rng.uniform(-0.12, 0.12)};
            c.view.seed = static_cast<std::uint64_t>(rng.uniform(1, 1 << 30));
            out.push_back(c);
        }
    // The order is radius, then repeat, then label. With fifteen labels that makes 5 * 3 * 15 =
    // 225 views, 45 to a radius, and writeSheet computes its indexes from this layout.
    return out;
}

// Renders one view and recognises it with a new recogniser, so nothing learnt from another view
// can help. The label must be in `db`, because the index found for it is used unchecked.
ViewResult runView(const vision::LabelDatabase& db, const ViewCase& c, bool keepFrame) {
    const auto& ref = db.label(static_cast<std::size_t>(db.find(c.label)));
    ViewResult r;
    const cv::Mat image = cv::imread(ref.path);
    r.frame = vision::renderBottleView(image, ref.widthMetres, c.view, r.truth);
    vision::LabelRecognizer rec(db, vision::CameraIntrinsics::fromFieldOfView(c.view.frameSize, c.view.hfovDegrees));
    // The clock covers recognition alone, not rendering. It counts the processor time of this
    // thread, so the other workers' time is not added.
    const double t0 = threadMilliseconds();
    const vision::FrameResult& fr = rec.process(r.frame);
    r.ms = threadMilliseconds() - t0;
    for (const auto& o : fr.labels) {
        if (o.name != c.label) {
            ++r.wrong;
            continue;
        }
        r.found = true;
        r.reported = o.corners;
        r.error = vision::alignmentError(o.corners, r.truth.corners);
    }
    // Frames are large next to the other results, so they are dropped unless the sheet needs them;
    // writeSheet skips an empty frame.
    if (!keepFrame) r.frame.release();
    return r;
}

// Runs work(0) to work(n - 1) on `jobs` threads, the caller being one of them, so a `jobs` of 1 or
// less starts none. Each index is handed out once by the atomic counter, in no fixed order of
// completion, and `work` must therefore touch only data of its own index. The results can be read
// after the return, since the threads are joined first.
template <class Work>
void parallel(std::size_t n, int jobs, const Work& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&] {
        for (std::size_t i = next++; i < n; i = next++) work(i);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < jobs; ++t) pool.emplace_back(run);
    run();
    for (auto& t : pool) t.join();
}

void drawQuad(cv::Mat& img, const vision::Quad& q, const cv::Scalar& colour, double scale) {
    std::vector<cv::Point> pts;
    // The last argument of polylines, 4, means four fractional bits, hence the factor 16: x =
    // 100.3 at scale 0.5 is passed as 802 and drawn at 50.125.
    for (const auto& p : q) pts.emplace_back(cvRound(p.x * scale * 16), cvRound(p.y * scale * 16));
    cv::polylines(img, pts, true, colour, 1, cv::LINE_AA, 4);
}

// The first views, each with the truth (green) and what was reported (red).
void writeSheet(const std::string& path, const std::vector<ViewCase>& cases, const std::vector<ViewResult>& results) {
    const int columns = 6, rows = 5;
    const cv::Size tile(320, 240);
    cv::Mat sheet(tile.height * rows, tile.width * columns, CV_8UC3, cv::Scalar(40, 40, 40));
    for (int i = 0; i < columns * rows && i < static_cast<int>(results.size()); ++i) {
        // Spread over the radii, the repeats and every label of both ranges.
        const std::size_t k = static_cast<std::size_t>((i % 5) * 45 + (i / 10) * 15 + (i * 7) % 15);
        // Tile 12 shows view 2 * 45 + 1 * 15 + 9 = 114: third radius, second repeat, tenth label.
        // The index reaches 4 * 45 + 2 * 15 + 14 = 224, so `cases` and `results` must hold the
        // full 225 views in the order of viewCases.
        const ViewResult& r = results[k];
        if (r.frame.empty()) continue;
        cv::Mat t;
        cv::resize(r.frame, t, tile, 0, 0, cv::INTER_AREA);
        // One factor serves both axes, so the outlines fit the picture when the frame has the 4:3
        // shape of the tile.
        const double s = static_cast<double>(tile.width) / r.frame.cols;
        drawQuad(t, r.truth.corners, cv::Scalar(0, 255, 0), s);
        if (r.found) drawQuad(t, r.reported, cv::Scalar(0, 0, 255), s);
        char text[128];
        std::snprintf(text, sizeof text, "%s r%.1f %.0fcm %+.0fdeg", cases[k].label.c_str(), 100 * cases[k].view.radiusMetres,
                      100 * cases[k].view.distanceMetres, cases[k].view.turnRadians * 180 / CV_PI);
        cv::putText(t, text, {4, 14}, cv::FONT_HERSHEY_SIMPLEX, 0.38, cv::Scalar(255, 255, 255), 1, cv::LINE_AA);
        // The second format has no place for the error, and printf ignores the surplus argument,
        // so the infinite error of a missed label is not printed.
        std::snprintf(text, sizeof text, r.found ? "found, %.1f px" : "not found", r.error);
        cv::putText(t, text, {4, 30}, cv::FONT_HERSHEY_SIMPLEX, 0.42, r.found ? cv::Scalar(120, 255, 120) : cv::Scalar(80, 80, 255), 1,
                    cv::LINE_AA);
        t.copyTo(sheet(cv::Rect((i % columns) * tile.width, (i / columns) * tile.height, tile.width, tile.height)));
    }
    cv::imwrite(path, sheet);
}

struct SequenceStats {
    std::vector<double> errors, detectTimes, trackTimes;
    int wrong = 0;
};

// Plays one moving view through a single recogniser, which can therefore carry a label from frame
// to frame, unlike runView. Times are split by whether the detector ran on that frame, and results
// are appended to `s`.
void runSequence(const vision::LabelDatabase& db, const std::string& label, double radius, std::uint64_t seed, int frames,
                 SequenceStats& s) {
    const auto& ref = db.label(static_cast<std::size_t>(db.find(label)));
    const cv::Mat image = cv::imread(ref.path);
    vision::BottleSequenceOptions o;
    o.view.radiusMetres = radius;
    o.view.seed = seed;
    o.frames = frames;
    vision::LabelRecognizer rec(db, vision::CameraIntrinsics::fromFieldOfView(o.view.frameSize, o.view.hfovDegrees));
    for (int i = 0; i < frames; ++i) {
        vision::BottleTruth truth;
        const cv::Mat frame = vision::renderBottleView(image, ref.widthMetres, vision::bottleSequenceView(o, i), truth);
        const double t0 = threadMilliseconds();
        const vision::FrameResult& r = rec.process(frame);
        const double ms = threadMilliseconds() - t0;
        (r.ranDetection ? s.detectTimes : s.trackTimes).push_back(ms);
        // A frame without the label keeps the infinite error: precisionAt counts it as a miss,
        // while meanFinite leaves it out.
        double error = std::numeric_limits<double>::infinity();
        for (const auto& l : r.labels) {
            if (l.name == label) error = vision::alignmentError(l.corners, truth.corners);
            else ++s.wrong;
        }
        // Frames where the label is turned too far away are not scored, though their times and
        // wrong names still count.
        if (truth.facing >= 0.6) s.errors.push_back(error);
    }
}

// `f` may use one or two floating-point conversions; with one, `b` is ignored. Longer text is cut
// at 63 characters.
std::string fmt(const char* f, double a, double b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a, b);
    return buf;
}

}  // namespace

// Returns 0 when the tables are printed and 2 when a folder of labels cannot be made.
int runBottleBench(const BottleBenchArgs& a) {
    std::string error;
    const std::string flat15 = databaseFolder(a.work, 15, a.jobs, error);
    const std::string saved = a.work + "/saved";
    std::map<double, std::unique_ptr<vision::LabelDatabase>> onBottles;
    for (double radius : kRadii) {
        const std::string folder = bottleFolder(a.work, flat15, 2 * radius, error);
        if (folder.empty()) {
            std::cerr << "vision_bench: " << error << "\n";
            return 2;
        }
        onBottles[radius] = std::make_unique<vision::LabelDatabase>(load(folder, saved));
    }
    const vision::LabelDatabase flat = load(flat15, saved);

    std::unique_ptr<vision::LabelDatabase> large, largeBottles;
    if (a.withLargeDatabase) {
        const std::string flat1000 = databaseFolder(a.work, 1000, a.jobs, error);
        if (flat1000.empty()) {
            std::cerr << "vision_bench: " << error << "\n";
            return 2;
        }
        large = std::make_unique<vision::LabelDatabase>(load(flat1000, saved));
        // Bottles 8 cm across, so views tried on this database need the radius 0.040.
        largeBottles = std::make_unique<vision::LabelDatabase>(load(bottleFolder(a.work, flat1000, 0.08, error), saved));
    }

    // Single views, on bottles and the same views flat.
    const std::vector<ViewCase> cases = viewCases();
    std::vector<ViewCase> flatCases = cases;
    // Radius 0 makes the view flat. The order stays that of `cases`, which lets `row` pick flat
    // results by the radius of the bottle view at the same index.
    for (auto& c : flatCases) c.view.radiusMetres = 0;
    std::vector<ViewResult> bottleResults(cases.size()), flatResults(cases.size()), unawareResults(cases.size());
    parallel(cases.size(), a.jobs, [&](std::size_t i) {
        bottleResults[i] = runView(*onBottles[cases[i].view.radiusMetres], cases[i], !a.sheet.empty());
        flatResults[i] = runView(flat, flatCases[i], false);
        unawareResults[i] = runView(flat, cases[i], false);  // the labels' bottles not given: as before they could be
    });
    std::printf("| views | count | found | labels taken for another | corner error median / p90 px | frame median ms |\n|---|---|---|---|---|---|\n");
    // Prints one table row for the views of one radius, or for all of them when `radius` is
    // negative. `rs` must run parallel to `cases`. Corner errors come from found views alone, so
    // no infinite value reaches the percentiles, while the times include the missed views. With 43
    // of 45 found the cell reads "43 (96 %)".
    auto row = [&](const std::string& name, const std::vector<ViewResult>& rs, double radius) {
        int n = 0, found = 0, wrong = 0;
        std::vector<double> errs, ms;
        for (std::size_t i = 0; i < rs.size(); ++i) {
            if (radius >= 0 && cases[i].view.radiusMetres != radius) continue;
            ++n;
            found += rs[i].found;
            wrong += rs[i].wrong;
            if (rs[i].found) errs.push_back(rs[i].error);
            ms.push_back(rs[i].ms);
        }
        std::printf("| %s | %d | %d (%.0f %%) | %d | %s | %.1f |\n", name.c_str(), n, found, 100.0 * found / std::max(1, n), wrong,
                    errs.empty() ? "-" : fmt("%.2f / %.2f", percentile(errs, 0.5), percentile(errs, 0.9)).c_str(), percentile(ms, 0.5));
    };
    for (double radius : kRadii) row("bottle, radius " + fmt("%.2f cm", 100 * radius), bottleResults, radius);
    row("bottle, all", bottleResults, -1);
    row("bottle, all, labels taken as flat", unawareResults, -1);
    row("flat, same views", flatResults, -1);
    if (a.withLargeDatabase) {
        // The views on bottles 8 cm across among 1000 labels on bottles, and flat among 1000 flat labels.
        std::vector<ViewResult> largeBottle(cases.size()), largeFlat(cases.size());
        // Only these 45 slots get filled. The others keep their default values, and passing 0.040
        // to `row` leaves them out of the counts.
        std::vector<std::size_t> chosen;
        for (std::size_t i = 0; i < cases.size(); ++i)
            if (cases[i].view.radiusMetres == 0.040) chosen.push_back(i);
        parallel(chosen.size(), a.jobs, [&](std::size_t j) {
            const std::size_t i = chosen[j];
            largeBottle[i] = runView(*largeBottles, cases[i], false);
            largeFlat[i] = runView(*large, flatCases[i], false);
        });
        row("bottle, radius 4.00 cm, 1000 labels", largeBottle, 0.040);
        row("flat, same views, 1000 labels", largeFlat, 0.040);
    }
    // Shows the finished rows before the next long step when the output goes to a file or pipe.
    std::fflush(stdout);
    // Labels that are not in the database, on the same bottles: nothing may be reported.
    {
        static const std::vector<std::string> strangers{"Morvena_Zarpel", "Lunaro_Verde", "Morvena_Quintal", "Lunaro_F_Negro", "Cosecha_Alta"};
        std::vector<int> reported(cases.size(), 0);
        parallel(cases.size(), a.jobs, [&](std::size_t i) {
            // The five names take turns, and the seed changes with the view. Any label reported
            // for such a picture is a false one, so the row below simply adds up the reports.
            const cv::Mat stranger = vision::drawLabel(strangers[i % strangers.size()], {400, 500}, 7u + static_cast<unsigned>(i));
            vision::BottleTruth truth;
            const cv::Mat frame = vision::renderBottleView(stranger, 0.08, cases[i].view, truth);
            vision::LabelRecognizer rec(*onBottles[cases[i].view.radiusMetres], vision::CameraIntrinsics::fromFieldOfView(cases[i].view.frameSize));
            reported[i] = static_cast<int>(rec.process(frame).labels.size());
        });
        int total = 0;
        for (int n : reported) total += n;
        std::printf("| labels not in the database, on bottles | %zu | - | %d | - | - |\n", cases.size(), total);
    }
    std::fflush(stdout);
    if (!a.sheet.empty()) writeSheet(a.sheet, cases, bottleResults);

    // Hand-held sequences round a bottle, and along the same path flat.
    struct Seq {
        std::string label;
        double radius;
        std::uint64_t seed;
    };
    // The seed fixes the path of a sequence, so its three kinds and both database sizes see the
    // same movement.
    const std::vector<Seq> seqs{{"Morvena_Vospel", 0.037, 11}, {"Lunaro_Tinto", 0.045, 12}, {"Morvena_F_frizzante", 0.045, 13},
                                {"Lunaro_Blanco", 0.037, 14}};
    std::vector<std::pair<std::size_t, const vision::LabelDatabase*>> sizes{{15, nullptr}};
    if (a.withLargeDatabase) sizes.push_back({1000, nullptr});
    std::printf("\n| labels | sequence | frames scored (60 %% facing) | P@5px | mean err px | detector runs | detect-frame median / p95 ms | "
                "track-frame median / p95 ms | labels taken for another |\n|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& [size, unused] : sizes) {
        (void)unused;
        // Kind 0 pairs a bottle with a database that knows its diameter, kind 1 a flat label with
        // the flat database, and kind 2 a bottle with the flat database.
        for (int kind = 0; kind < 3; ++kind) {
            const bool bottle = kind == 0, unaware = kind == 2;  // unaware: round a bottle, the labels taken as flat
            std::vector<SequenceStats> stats(seqs.size());
            parallel(seqs.size(), a.jobs, [&](std::size_t i) {
                const vision::LabelDatabase* db = nullptr;
                if (size == 15) db = bottle ? onBottles[seqs[i].radius == 0.037 ? 0.0375 : 0.045].get() : &flat;
                else db = bottle ? largeBottles.get() : large.get();
                // The radius drawn must be the one the chosen database was made for. With 15
                // labels, 0.037 becomes 0.0375, the nearest one in kRadii; with 1000 there is one
                // database, so every sequence uses 0.04.
                const double radius = bottle || unaware ? (size == 15 ? (seqs[i].radius == 0.037 ? 0.0375 : 0.045) : 0.04) : 0.0;
                runSequence(*db, seqs[i].label, radius, seqs[i].seed, a.frames, stats[i]);
            });
            // The frames of all sequences are pooled before the percentiles are taken, so a
            // sequence with more scored frames weighs more.
            SequenceStats all;
            for (const auto& s : stats) {
                all.errors.insert(all.errors.end(), s.errors.begin(), s.errors.end());
                all.detectTimes.insert(all.detectTimes.end(), s.detectTimes.begin(), s.detectTimes.end());
                all.trackTimes.insert(all.trackTimes.end(), s.trackTimes.begin(), s.trackTimes.end());
                all.wrong += s.wrong;
            }
            // The number of detector runs is the number of detect times, as each frame adds its
            // time to just one of the two lists.
            std::printf("| %zu | %s | %zu | %.3f | %.2f | %zu | %s | %s | %d |\n", size, bottle ? "round a bottle" : unaware ? "round a bottle, labels taken as flat" : "same path, flat",
                        all.errors.size(), precisionAt(all.errors, 5.0), meanFinite(all.errors), all.detectTimes.size(),
                        fmt("%.2f / %.2f", percentile(all.detectTimes, 0.5), percentile(all.detectTimes, 0.95)).c_str(),
                        fmt("%.2f / %.2f", percentile(all.trackTimes, 0.5), percentile(all.trackTimes, 0.95)).c_str(), all.wrong);
            std::fflush(stdout);
        }
    }
    return 0;
}

}  // namespace bench
