// The commands and long options a `quelvaro` command line knows, read from
// its parser by app/main.cpp, so that the answers to a mistyped word
// (app/CommandWord.h, app/OptionSuggestion.h) are plain functions of names
// and their callers need no CLI11.
#pragma once

#include <string>
#include <vector>

namespace app {

struct CommandLineNames {
    struct Command {
        std::string name;
        std::vector<std::string> options;  // long names, without "--"
    };
    std::vector<std::string> options;  // the program's own (help, version)
    std::vector<Command> commands;     // in the order they were added
};

}  // namespace app
