// quelvaro: the Quelvaro AR app (play, demo), its label tools and the scenario runner.
//   quelvaro run [options] SCRIPT     run a scenario script headless
//   quelvaro tree [--scene FILE]      print the scene's nodes
//   quelvaro track --labels DIR ...   run the label recogniser alone
//   quelvaro label-check [--labels DIR] [IMAGE...]  score label images for their designers
//   quelvaro label-add IMAGE --width M  add a label to the app as data (label-remove NAME undoes it)
//   quelvaro play --video FILE ...    the live app on a video or a camera
//   quelvaro demo [--out DIR]         the live app on the bundled demo clip
//   quelvaro --help-all               the help of every command (the man page is made of it)
//   quelvaro --version                the version and the libraries' versions
#include <CLI/CLI.hpp>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandLineNames.h"
#include "app/CommandWord.h"
#include "app/OptionSuggestion.h"
#include "app/VersionText.h"
#include "app/host/Host.h"
#ifdef QUELVARO_HAS_LIVE
#include "app/live/LibraryConsoles.h"
#include "app/live/PlayCommand.h"
#endif

namespace {

std::vector<std::string> longNames(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options())
        for (const std::string& name : option->get_lnames()) names.push_back(name);
    return names;
}

app::CommandLineNames commandLineNames(const CLI::App& cli) {
    app::CommandLineNames names;
    names.options = longNames(cli);
    for (const CLI::App* sub : cli.get_subcommands([](const CLI::App*) { return true; }))
        names.commands.push_back({sub->get_name(), longNames(*sub)});
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    // The machine's choices, once, before anything else.
    app::host::install(app::host::buildHost());
#ifdef QUELVARO_HAS_LIVE
    app::live::quietLibraryConsoles();
#endif
    CLI::App cli{"Quelvaro AR: a wine label comes alive with a show when a camera sees it"};
    cli.require_subcommand(1);
    cli.set_help_all_flag("--help-all", "Print the help of every command and exit");
    cli.set_version_flag("--version", app::versionText, "Print the version and the libraries' versions and exit");
    int exitCode = 0;
    app::addRunCommand(cli, exitCode);
    app::addTreeCommand(cli, exitCode);
    app::addTrackCommandLine(cli, exitCode);
    app::addLabelCheckCommandLine(cli, exitCode);
    app::addLabelAddCommandLines(cli, exitCode);
#ifdef QUELVARO_HAS_LIVE
    app::live::addPlayCommand(cli, exitCode);
    app::live::addDemoCommand(cli, exitCode);
#endif
    if (argc > 1) {
        if (std::string error = app::checkCommandWord(commandLineNames(cli), argv[1]); !error.empty()) {
            std::cerr << "quelvaro: " << error << "\n";
            return 2;
        }
    }
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version exit 0; a bad option is a usage error.
        if (cli.exit(e) == 0) return 0;
        const std::vector<std::string> args(argv + 1, argv + argc);
        if (std::string hint = app::suggestOption(commandLineNames(cli), args); !hint.empty())
            std::cerr << hint << "\n";
        return 2;
    } catch (const std::bad_alloc&) {
        // Whatever escapes a command is named, never an abort.
        std::cerr << "quelvaro: " << command << ": out of memory\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "quelvaro: " << command << ": failed: " << e.what() << "\n";
        return 2;
    } catch (...) {
        std::cerr << "quelvaro: " << command << ": failed\n";
        return 2;
    }
    return exitCode;
}
