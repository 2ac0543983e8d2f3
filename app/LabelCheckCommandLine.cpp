// `quelvaro label-check`: the command line of the label quality check.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include "app/CommandLine.h"
#include "app/ProjectFolder.h"
#if __has_include("app/LabelCheckCommand.h") && defined(QUELVARO_HAS_TRACK)
#include "app/LabelCheckCommand.h"
#endif

namespace app {

// Ties the options to a LabelCheckOptions that the callback shares and keeps alive until CLI11
// parses. The result goes to exitCode, which must outlive the parse.
void addLabelCheckCommandLine(CLI::App& cli, int& exitCode) {
#if __has_include("app/LabelCheckCommand.h") && defined(QUELVARO_HAS_TRACK)
    auto options = std::make_shared<LabelCheckOptions>();
    auto forceJson = std::make_shared<bool>(false);
    CLI::App* check = cli.add_subcommand("label-check", "Score label images: how well the recogniser will find them");
    // Assigned before the option is declared, so it stands as the default when --labels is not
    // given.
    options->labelsDir = (std::filesystem::path(projectSourceDir()) / "assets/labels").string();
    check->add_option("--labels", options->labelsDir, "Folder of label reference images (default: the app's own)");
    check->add_option("IMAGE", options->images, "New or changed label images (default: every label of the folder)");
    check->add_option("--heatmap", options->heatmapDir, "Folder for a heat map PNG per label");
    check->add_option("--min-score", options->minScore, "Exit code 1 when a label scores below this (default 50)")
        ->check(CLI::Range(0, 100));
    // The range applies only to a typed value. The field's default of -1 is left alone and still
    // means that labels.json decides.
    check->add_option("--diameter", options->diameterMetres,
                      "Bottle diameter of the new images in metres, 0 for flat (default: as labels.json gives their names)")
        ->check(CLI::Range(0.0, 10.0));
    check->add_flag("--json", *forceJson, "JSON lines on standard output even on a terminal");
    check->callback([options, forceJson, &exitCode] {
        // A person at a terminal reads the table; a build or a tool reads the
        // JSON lines, and the table still goes to the terminal if there is one.
        const bool outIsTerminal = isatty(STDOUT_FILENO) == 1, errIsTerminal = isatty(STDERR_FILENO) == 1;
        // With both streams on a terminal only the table appears, on standard output. With output
        // sent to a file, the file gets JSON and the terminal the table; with both redirected,
        // there is only JSON.
        options->json = *forceJson || !outIsTerminal;
        options->tableOnErr = options->json && errIsTerminal;
        exitCode = runLabelCheckCommand(*options, std::cout, std::cerr);
    });
#else
    CLI::App* check = cli.add_subcommand("label-check", "Score label images (not built: needs OpenCV)");
    // Accepts the usual options and images, so the message and exit code 2 appear rather than a
    // parse error.
    check->allow_extras();
    check->callback([&exitCode] {
        std::cerr << "label-check is not built\n";
        exitCode = 2;
    });
#endif
}

}  // namespace app
