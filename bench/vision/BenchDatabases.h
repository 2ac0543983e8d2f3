// Label databases of growing size for vision_bench: the app's fifteen labels
// plus the first N - 15 of the generated catalogue, as a folder of links
// that LabelDatabase::loadFolder reads like any labels folder, and the cost
// of loading one (time, memory) measured in a child process.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// The folder of a database of `size` labels under `workDir` (made, with the
// catalogue images it needs, when missing; the images are drawn on `jobs`
// threads): the app labels (linked from assets/labels) and catalogue ones,
// all flat (widths only in its labels.json). Returns "" and sets `error`
// when it cannot be made.
std::string databaseFolder(const std::string& workDir, std::size_t size, int jobs, std::string& error);

struct StartupCost {
    double seconds = 0;       // wall time of LabelDatabase::loadFolder
    double cpuSeconds = 0;    // its processor time (user and system, all threads)
    double megabytes = 0;     // resident memory it added
    double peakMegabytes = 0; // the most resident memory it added on the way
    std::size_t labels = 0;
    std::size_t descriptors = 0;
    bool fromSaved = false;   // read from the saved database
    bool ok = false;
};

// Loads `folder` in a child process, so that memory is measured from a clean
// start and nothing is shared with earlier loads. With `savedFolder` the
// saved database is kept there (see LabelDatabaseOptions); `threads` as in
// LabelDatabaseOptions. `openCvThreads` is OpenCV's own thread count in the
// child (cv::setNumThreads: 1 none besides the caller, -1 OpenCV's default).
// With `everyCore` and `threads` 0 the child runs on every online core even
// when the benchmark is pinned to one; without, on the cores it inherits
// (`taskset -c 0,1 vision_bench --startup`: two).
StartupCost measureStartup(const std::string& folder, const std::string& savedFolder = "", int threads = 1,
                           int openCvThreads = 1, bool everyCore = true);

}  // namespace bench
