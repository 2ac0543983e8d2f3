/*
 * Compares the word with the subcommand names in turn, gathering them, so that a miss can list
 * them all.
 */
#include "app/CommandWord.h"

#include <CLI/CLI.hpp>

namespace app {

std::string checkCommandWord(CLI::App& cli, const std::string& word) {
    if (word.empty() || word[0] == '-') return {};
    std::string known;
    // The filter accepts everything; without one CLI11 would give the subcommands already parsed.
    for (const CLI::App* sub : cli.get_subcommands([](CLI::App*) { return true; })) {
        if (sub->get_name() == word) return {};
        known += (known.empty() ? "" : ", ") + sub->get_name();
    }
    return "unknown command '" + word + "' (commands: " + known + "; see quelvaro --help)";
}

}  // namespace app
