// `quelvaro label-add` and `quelvaro label-remove`: the command lines of
// adding a label to the app as data.
#include <CLI/CLI.hpp>
#include <iostream>

#include "app/CommandLine.h"
#if defined(QUELVARO_HAS_TRACK)
#include "app/LabelAddCommand.h"
#endif

namespace app {

// Parsing writes into the shared holders below, and the callback of the chosen subcommand then
// runs the command and leaves its result in exitCode. exitCode is captured by reference, so the
// caller's variable must outlive the parse.
void addLabelAddCommandLines(CLI::App& cli, int& exitCode) {
#if defined(QUELVARO_HAS_TRACK)
    // Held by shared_ptr because CLI11 keeps references to these fields and parses after this
    // function has returned; the callback's copies of the pointers keep them alive.
    auto options = std::make_shared<LabelAddOptions>();
    auto diameter = std::make_shared<double>(0);
    CLI::App* add = cli.add_subcommand(
        "label-add", "Add a label to the app: checks the image, then keeps it with its width in the data folder");
    add->add_option("IMAGE", options->image, "The label's image (PNG or JPEG), named as the label (Morvena_Ombrix.png)")
        ->required();
    add->add_option("--width", options->widthMetres, "Printed width in metres (0.08 for 8 cm)")->required();
    auto* diameterOption =
        add->add_option("--diameter", *diameter, "Diameter of the bottle at the label in metres (0.074); none: flat");
    add->add_option("--name", options->name, "The label's name (default: the image's file name)");
    add->add_flag("--force", options->force, "Add it even when it scores below the minimum or its name breaks the rules");
    add->add_option("--min-score", options->minScore, "The label check's minimum score (default 50)")
        ->check(CLI::Range(0, 100));
    add->add_option("--data-dir", options->dataDir, "Data folder of the app (default: ~/.local/share/quelvaro)");
    add->footer("The label goes into DATA/labels; `quelvaro play` finds it from its next start. "
                "`quelvaro label-remove NAME` takes it out again.");
    add->callback([options, diameter, diameterOption, &exitCode] {
        // count() tells an option that was given from the holder's starting 0. A typed --diameter
        // 0 therefore reaches the command as a value, while no --diameter leaves diameterMetres
        // empty, a flat label.
        if (diameterOption->count() > 0) options->diameterMetres = *diameter;
        exitCode = runLabelAddCommand(*options, std::cout, std::cerr);
    });

    auto name = std::make_shared<std::string>();
    auto dataDir = std::make_shared<std::string>();
    CLI::App* remove = cli.add_subcommand("label-remove", "Remove a label added with label-add");
    remove->add_option("NAME", *name, "The label's name")->required();
    remove->add_option("--data-dir", *dataDir, "Data folder of the app (default: ~/.local/share/quelvaro)");
    remove->callback([name, dataDir, &exitCode] { exitCode = runLabelRemoveCommand(*name, *dataDir, std::cout, std::cerr); });
#else
    // Both words stay known in a build without tracking. allow_extras lets their usual options and
    // names through, so the user gets the message below and exit code 2 instead of a parse error.
    for (const char* command : {"label-add", "label-remove"}) {
        CLI::App* sub = cli.add_subcommand(command, "Add or remove a label (not built: needs OpenCV)");
        sub->allow_extras();
        sub->callback([&exitCode] {
            std::cerr << "label-add is not built\n";
            exitCode = 2;
        });
    }
#endif
}

}  // namespace app
