// `quelvaro track`: the command line of the label recogniser run alone.
#include <CLI/CLI.hpp>
#include <unistd.h>

#include <iostream>

#include "app/CommandLine.h"
#if __has_include("app/TrackCommand.h") && defined(QUELVARO_HAS_TRACK)
#include "app/TrackCommand.h"
#endif

namespace app {

// Parsing fills the options and then runs the callback, which writes the command's result to
// `exitCode`. That variable is held by reference and must outlive the parse.
void addTrackCommandLine(CLI::App& cli, int& exitCode) {
    struct Line {
        std::string labels, image, video, savedDatabase;
    };
    // The options are bound to these members and filled after this function has returned. The
    // callback's copy of the pointer keeps them alive until then.
    auto line = std::make_shared<Line>();
    CLI::App* track = cli.add_subcommand("track", "Run the label recogniser on one image or video");
    track->add_option("--labels", line->labels, "Folder of label reference images")->required();
    auto* image = track->add_option("--image", line->image, "One image");
    auto* video = track->add_option("--video", line->video, "A video file or numbered frames (frames/%04d.png)");
    // This refuses both inputs together; giving neither is caught by runTrackCommand, which
    // returns 2.
    image->excludes(video);
    track->add_option("--saved-database", line->savedDatabase,
                      "Folder to keep the analysed labels in, so the next run starts without reading every image");
    track->callback([line, &exitCode] {
#if __has_include("app/TrackCommand.h") && defined(QUELVARO_HAS_TRACK)
        // Only a terminal gets the "no label found" text, so piped output holds nothing but JSON
        // lines.
        exitCode = runTrackCommand(line->labels, line->image, line->video, std::cout, std::cerr, line->savedDatabase,
                                   isatty(STDOUT_FILENO) == 1);
#else
        std::cerr << "track is not built\n";
        exitCode = 2;
#endif
    });
}

}  // namespace app
