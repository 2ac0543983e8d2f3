// `quelvaro demo`: the live app on the bundled demo clip, driven by
// scripts/demo-live.script through language, range, performer and
// landscape, both shows and a photo of each. Writes OUT/demo.mp4,
// OUT/log.jsonl and the two photos under OUT/data/sdcard/DCIM/Quelvaro/, and
// prints where they are.
// Called by the command line.
#pragma once

#include <ostream>
#include <string>

namespace app::live {

struct DemoOptions {
    std::string outDir = "out";
    std::string clip;        // empty: findDemoClip(sourceDir)
    std::string sourceDir;   // empty: the project folder
    bool window = false;     // also show it in a window
    bool readableView = false;  // the log's readable view on the error stream (a terminal)
    bool verbose = false;       // with it: every line
};

// The clip the build made: $QUELVARO_DEMO_CLIP, else demo/demo_clip.mp4 in
// the data folder (installed or the build tree's), in the one beside the
// executable, or in $QUELVARO_BINARY_DIR; "" when there is none.
std::string findDemoClip(const std::string& dataFolder);

// Returns the exit code: 0, or 2 with a message on `err`.
int runDemo(const DemoOptions& options, std::ostream& out, std::ostream& err);

}  // namespace app::live
