// The live app's subcommands, `quelvaro play` and `quelvaro demo`. Each adds
// itself to the command line and, when chosen, stores its exit code in
// `exitCode`. Called by app/main.cpp only.
#pragma once

namespace CLI {
class App;
}

namespace app::live {

void addPlayCommand(CLI::App& cli, int& exitCode);
void addDemoCommand(CLI::App& cli, int& exitCode);

}  // namespace app::live
