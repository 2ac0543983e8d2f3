/*
 * Tells a mistyped command from a known one by comparing whole names, gathering the message's list
 * of commands in the same pass over them.
 */
#include "app/CommandWord.h"

namespace app {

std::string checkCommandWord(const CommandLineNames& names, const std::string& word) {
    if (word.empty() || word[0] == '-') return {};
    std::string known;
    for (const CommandLineNames::Command& command : names.commands) {
        if (command.name == word) return {};
        known += (known.empty() ? "" : ", ") + command.name;
    }
    return "unknown command '" + word + "' (commands: " + known + "; see quelvaro --help)";
}

}  // namespace app
