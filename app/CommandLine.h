// The subcommands of the `quelvaro` executable. Each adds itself to the
// command line and, when chosen, stores its exit code in `exitCode`.
// Called by app/main.cpp only.
#pragma once

namespace CLI {
class App;
}

namespace app {

void addRunCommand(CLI::App& cli, int& exitCode);
void addTreeCommand(CLI::App& cli, int& exitCode);
void addTrackCommandLine(CLI::App& cli, int& exitCode);
void addLabelCheckCommandLine(CLI::App& cli, int& exitCode);
void addLabelAddCommandLines(CLI::App& cli, int& exitCode);  // label-add, label-remove

}  // namespace app
