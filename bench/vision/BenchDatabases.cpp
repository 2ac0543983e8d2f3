/*
 * Builds label folders of a wanted size and measures what loading one costs. databaseFolder
 * rebuilds a folder of links on each call, first to the app labels and then to catalogue images,
 * which are kept under the work directory with a manifest that says how many there are.
 * measureStartup forks a child that loads a folder, takes its own time and memory figures and
 * sends them back through a pipe as one raw struct. Failures come back as an empty path with an
 * error text, or as a cost whose `ok` is false.
 */
#include "BenchDatabases.h"

#include "platform/tracking/vision/LabelDatabase.h"
#include "tools/vision/testkit/Catalogue.h"
#include "tools/vision/testkit/LabelArt.h"

#include <opencv2/core/utility.hpp>

#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Also written to the manifest, so a catalogue drawn with another seed is drawn again instead of
// being reused.
constexpr std::uint64_t kCatalogueSeed = 1000;

std::string appLabels() { return std::string(QUELVARO_SOURCE_DIR) + "/assets/labels"; }

// The generated catalogue of at least `count` labels (its first names are
// those of any shorter catalogue with the same seed).
std::string catalogueFolder(const std::string& workDir, std::size_t count, int jobs, std::string& error) {
    const fs::path dir = fs::path(workDir) / "catalogue";
    const fs::path manifest = dir / "catalogue.txt";
    std::size_t have = 0;
    std::uint64_t seed = 0;
    // A manifest of "1000 85" serves a request for 85 labels or fewer, while one for 985 draws the
    // catalogue again. A missing manifest fails the read and leads to drawing too.
    if (std::ifstream in(manifest); in >> seed >> have && seed == kCatalogueSeed && have >= count) return dir.string();
    std::fprintf(stderr, "drawing %zu catalogue labels into %s\n", count, dir.string().c_str());
    error = vision::writeCatalogue(dir.string(), vision::catalogueNames(count, kCatalogueSeed), jobs);
    if (!error.empty()) return "";
    // Written after the images, so a run that stops while drawing does not leave a manifest
    // claiming more labels than were finished.
    std::ofstream(manifest) << kCatalogueSeed << " " << count << "\n";
    return dir.string();
}

double residentMegabytes() {
    long pages = 0, resident = 0;
    // The second field of statm is the resident size in pages: 25600 pages of 4096 bytes give 100
    // MB.
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The process's peak resident memory so far (VmHWM).
double peakResidentMegabytes() {
    double kilobytes = 0;
    std::ifstream status("/proc/self/status");
    // The value is in kB; atof starts after the six characters of the key, skips the blanks and
    // stops at the unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) kilobytes = std::atof(line.c_str() + 6);
    return kilobytes / 1024.0;
}

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

}  // namespace

std::string databaseFolder(const std::string& workDir, std::size_t size, int jobs, std::string& error) {
    // Always a folder of its own, even for the app labels alone: its
    // labels.json gives widths only, so the labels are flat as the synthetic
    // sequences draw them (the shipped file puts them on bottles).
    const auto& app = vision::standardLabelNames();
    // Keeps the unsigned subtraction below from wrapping: with fifteen app labels, a size of 10
    // becomes 15 with no extra ones, and 1000 needs 985.
    size = std::max(size, app.size());
    const std::size_t extra = size - app.size();
    const std::string catalogue = extra > 0 ? catalogueFolder(workDir, extra, jobs, error) : std::string();
    if (extra > 0 && catalogue.empty()) return "";
    const fs::path dir = fs::path(workDir) / ("labels-" + std::to_string(size));
    std::error_code ec;
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    std::vector<std::string> names(app.begin(), app.end());
    for (const auto& n : vision::catalogueNames(extra, kCatalogueSeed)) names.push_back(n);
    std::ofstream json(dir / "labels.json");
    json << "{\n";
    // App names come first in `names`, so the index alone tells which folder holds the image.
    for (std::size_t i = 0; i < names.size(); ++i) {
        const fs::path from = (i < app.size() ? fs::path(appLabels()) : fs::path(catalogue)) / (names[i] + ".png");
        fs::create_symlink(from, dir / (names[i] + ".png"), ec);
        if (ec) {
            error = "cannot link " + from.string() + " into " + dir.string() + ": " + ec.message();
            return "";
        }
        json << "  \"" << names[i] << "\": {\"width\": " << (names[i].find("_F_") != std::string::npos ? 0.09 : 0.08) << "}"
             << (i + 1 < names.size() ? ",\n" : "\n");
    }
    json << "}\n";
    return dir.string();
}

StartupCost measureStartup(const std::string& folder, const std::string& savedFolder, int threads, int openCvThreads, bool everyCore) {
    StartupCost cost;
    int fds[2];
    if (pipe(fds) != 0) return cost;
    const pid_t child = fork();
    if (child < 0) return cost;
    if (child == 0) {
        close(fds[0]);
        if (threads == 0 && everyCore) {
            // Every core, even when the benchmark itself is pinned to one.
            cpu_set_t all;
            CPU_ZERO(&all);
            for (long c = 0; c < sysconf(_SC_NPROCESSORS_ONLN) && c < CPU_SETSIZE; ++c) CPU_SET(static_cast<int>(c), &all);
            sched_setaffinity(0, sizeof all, &all);
        }
        cv::setNumThreads(openCvThreads);
        const double before = residentMegabytes();
        const double cpu0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        vision::LabelDatabaseOptions options;
        options.savedDatabaseFolder = savedFolder;
        options.threads = threads;
        const vision::LabelDatabase db = vision::LabelDatabase::loadFolder(folder, options);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        // Taken while `db` is still alive, so that its memory counts.
        StartupCost c{seconds, processCpuSeconds() - cpu0, residentMegabytes() - before, peakResidentMegabytes() - before, db.size(),
                      db.descriptorCount(), db.fromSavedDatabase(), true};
        if (write(fds[1], &c, sizeof c) != static_cast<ssize_t>(sizeof c)) _exit(1);
        // _exit skips the exit handlers and the stdio buffers copied by fork, which belong to the
        // parent.
        _exit(0);
    }
    // With this end still open, the read below would wait for ever if the child died before
    // writing.
    close(fds[1]);
    if (read(fds[0], &cost, sizeof cost) != static_cast<ssize_t>(sizeof cost)) cost = StartupCost{};
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return cost;
}

}  // namespace bench
