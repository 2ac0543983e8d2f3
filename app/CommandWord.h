// The first word of the `quelvaro` command line: a subcommand, or an option
// of the program (--help, --version). Anything else is named in the error,
// with the subcommands there are, rather than CLI11's "A subcommand is
// required". Called by app/main.cpp before parsing.
#pragma once

#include <string>

namespace CLI {
class App;
}

namespace app {

// "" when `word` is a subcommand of `cli` or starts with '-'; else the message.
std::string checkCommandWord(CLI::App& cli, const std::string& word);

}  // namespace app
