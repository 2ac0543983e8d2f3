// The first word of the `quelvaro` command line: a command, or an option
// of the program (--help, --version). Anything else is named in the error,
// with the commands there are, rather than CLI11's "A subcommand is
// required". Called by app/main.cpp before parsing.
#pragma once

#include <string>

#include "app/CommandLineNames.h"

namespace app {

// "" when `word` is one of the commands or starts with '-'; else the message.
std::string checkCommandWord(const CommandLineNames& names, const std::string& word);

}  // namespace app
