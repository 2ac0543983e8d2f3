// `quelvaro play` and `quelvaro demo`: the live app's command lines.
#include "app/live/PlayCommand.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "app/Runner.h"
#include "app/live/DemoRun.h"
#include "app/live/LiveLoop.h"
#include "app/live/PicturesFolder.h"

namespace app::live {
namespace {

constexpr const char* kWindowKeys =
    "In the window (--window) the left mouse button is the finger (press, drag, release:\n"
    "clicks, drags and swipes), letters and digits are the developer keys, Tab turns the\n"
    "phone between portrait and landscape, O opens the folder of the photos, Esc or closing\n"
    "the window quits. A video file waits at its start until the AR view opens, then loops;\n"
    "with --no-loop (or a script or --record) the window holds its end: R replays, Esc quits.";

constexpr const char* kVerboseHelp =
    "On a terminal, show every log line, not only warnings, errors, labels, panels and photos";

// A descriptor that is closed, or redirected to a file or pipe, counts as no terminal.
bool isTerminal(int fd) { return isatty(fd) == 1; }

}  // namespace

// Only registers the options; nothing runs until the command line is parsed and CLI11 calls the
// callback. exitCode is captured by reference, so the caller's variable must outlive the parse,
// and play leaves it untouched when it is not chosen.
void addPlayCommand(CLI::App& cli, int& exitCode) {
    struct Line {
        PlayOptions options;
        int camera = 0;
        std::string clock;
    };
    // CLI11 keeps references to these fields and fills them after this function has returned; the
    // shared pointer held by the callback keeps them alive.
    auto line = std::make_shared<Line>();
    CLI::App* play = cli.add_subcommand("play", "Run the app on a video file or a camera, with label recognition");
    auto* video = play->add_option("--video", line->options.video,
                                   "Video file the camera sees, or numbered pictures (frames/%04d.png)");
    auto* camera = play->add_option("--camera", line->camera, "Camera number (0 is the first)");
    // Giving both --video and --camera is a parse error, so the callback never sees two sources.
    // Giving neither passes here and reaches runPlay().
    video->excludes(camera);
    play->add_option("--script", line->options.script, "Scenario script that drives the app (runner commands)");
    play->add_option("--record", line->options.record,
                     "Write the app's frames and sound to this MP4 file (1280x720, H.264 and AAC)");
    play->add_option("--audio-out", line->options.audioOut, "Write the app's sound to this WAV file (48 kHz stereo)");
    play->add_flag("--window", line->options.window, "Show the app in a window");
    play->add_flag("--loop", line->options.loop, "Play a video file again from its start each time it ends");
    play->add_flag("--no-loop", line->options.noLoop,
                   "In a window, stop a video file at its end (it loops there unless a script or recording runs)");
    play->add_flag("--mute", line->options.mute, "No sound from the speakers (window and camera runs play it)");
    // The help text is built here, so the environment and perhaps the user-dirs file are read each
    // time the command is registered, chosen or not.
    play->add_option("--data-dir", line->options.dataDir,
                     "Data folder: stored settings, photos in DIR/sdcard/DCIM/Quelvaro (default: settings in " +
                         defaultDataDir() + ", photos in " +
                         (std::filesystem::path(picturesFolder(UserFolders::fromEnvironment())) / "Quelvaro").string() +
                         ")");
    play->add_option("--log", line->options.logFile,
                     "Write the JSON-lines log to this file (default: standard output, unless it is a terminal)");
    play->add_flag("--verbose", line->options.verbose, kVerboseHelp);
    play->add_option("--scene", line->options.scene, "First scene (default: scenes/startup.json)");
    play->add_option("--clock", line->clock, "Start date and time, YYYY-MM-DDTHH:MM:SS (default: now)");
    play->footer(kWindowKeys);
    play->callback([line, camera, &exitCode] {
        // The count tells "--camera 0" from no --camera at all, as both leave the number 0;
        // options.camera stays unset for a video run.
        if (camera->count() > 0) line->options.camera = line->camera;
        if (!line->clock.empty()) {
            engine::LocalDateTime start;
            // A time that cannot be read ends here with exit code 2, and runPlay() is not called.
            if (!parseClock(line->clock, start)) {
                std::cerr << "--clock: expected YYYY-MM-DDTHH:MM:SS, got '" << line->clock << "'\n";
                exitCode = 2;
                return;
            }
            line->options.clock = start;
        }
        // A person at a terminal reads the readable view; tools get the JSON lines.
        line->options.readableView = isTerminal(STDERR_FILENO);
        // The two streams are judged apart: with "play ... > log.jsonl" the JSON lines go to the
        // file while the terminal still shows the readable view.
        line->options.jsonToOut = !isTerminal(STDOUT_FILENO);
        // Only a camera run in a window can offer the demo, so other runs skip the search and
        // leave demoClip empty.
        if (line->options.camera && line->options.window)
            line->options.demoClip = findDemoClip(line->options.sourceDir.empty() ? projectSourceDir()
                                                                                  : line->options.sourceDir);
        exitCode = runPlay(line->options, std::cout, std::cerr);
    });
}

void addDemoCommand(CLI::App& cli, int& exitCode) {
    // Shared with the callback for the same reason as play's options: parsing fills them after
    // this function returns.
    auto options = std::make_shared<DemoOptions>();
    CLI::App* demo = cli.add_subcommand(
        "demo",
        "Play the bundled demo clip through the whole app; writes OUT/demo.mp4, OUT/log.jsonl and two photos");
    demo->add_option("--out", options->outDir, "Output folder")->capture_default_str();
    demo->add_flag("--window", options->window, "Also show it in a window");
    demo->add_flag("--verbose", options->verbose, kVerboseHelp);
    demo->footer(kWindowKeys);
    demo->callback([options, &exitCode] {
        options->readableView = isTerminal(STDERR_FILENO);
        exitCode = runDemo(*options, std::cout, std::cerr);
    });
}

}  // namespace app::live
