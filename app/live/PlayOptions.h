// What `quelvaro play` and `quelvaro demo` run: the video source, the
// optional script, recording, window, data folder and log, and what came of
// the run. Filled by the command line (PlayCommand.cpp) and by tests.
#pragma once

#include <opencv2/core.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ClockSource.h"
#include "platform/tracking/vision/LabelDatabase.h"

namespace app::live {

class LiveWindow;

struct PlayOptions {
    std::string video;          // a video file, or
    std::optional<int> camera;  // a camera number (0, 1, ...)
    std::string script;         // a scenario script run on the live world (optional)
    std::string record;         // an MP4 file of the app's frames and sound (optional)
    std::string audioOut;       // a WAV file of the app's sound (optional)
    bool window = false;        // show the app in a window
    // With `window`: makes the window (tests stand one in); empty: the desktop's.
    std::function<std::unique_ptr<LiveWindow>()> makeWindow;
    bool loop = false;          // a file starts again from its first frame when it ends
    // A file in a window, without a script or a recording, waits at its first
    // picture until the AR view first opens and loops unless this is set.
    bool noLoop = false;
    // With a camera in a window: the video offered when the camera cannot be
    // had (the bundled demo clip); empty: none is offered.
    std::string demoClip;
    long maxFrames = 0;         // the run stops after this many frames; 0: no limit (tests of --loop)
    bool mute = false;          // no sound from the speakers (window and camera runs have it)
    std::string dataDir;        // stored settings, and photos unless picturesDir is set; empty: defaultDataDir()
    // The folder the photo album ("Quelvaro/") goes in; empty: DIR/sdcard/DCIM
    // of the data folder, or the user's pictures folder when dataDir is empty too.
    std::string picturesDir;
    std::string logFile;        // JSON-lines log; empty: standard output
    std::string scene;          // empty: the start-up scene, scenes/startup.json
    std::string sourceDir;      // scenes/ and assets/; empty: the project folder
    std::optional<engine::LocalDateTime> clock;  // start time; empty: the machine's local time
    // How the labels are read (a page reads their saved database); without a
    // savedDatabaseFolder the run keeps them in labelCacheDir(dataDir).
    vision::LabelDatabaseOptions labelOptions;
    cv::Size canvasSize{1280, 720};  // recording and window size; the screen is letterboxed into it
    bool progress = true;       // a progress bar for files, when standard error is a terminal
    // A person's view of the log on the error stream (the command line asks
    // for it on a terminal): warnings, errors, labels, panels, photos; with
    // `verbose`, every line. The log file keeps every line whatever it shows.
    bool readableView = false;
    bool verbose = false;
    bool jsonToOut = true;      // without logFile the JSON lines go to the output stream
};

struct PlayReport {
    long framesPlayed = 0;      // world frames run on video frames
    long framesRecorded = 0;
    std::string dataDir;
    std::string picturesDir;          // where the album went; empty: inside the data folder
    std::vector<std::string> photos;  // the photos this run saved, in order
};

// $XDG_DATA_HOME/quelvaro, else ~/.local/share/quelvaro, else ./quelvaro-data.
std::string defaultDataDir();
// Where a run keeps its analysed labels between starts (the saved label
// database): DATA/cache/labels for a run given its data folder `dataDir`,
// else the user's cache folder ($XDG_CACHE_HOME or ~/.cache, quelvaro/labels).
std::string labelCacheDir(const std::string& dataDir);

}  // namespace app::live
