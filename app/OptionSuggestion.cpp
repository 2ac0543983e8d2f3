/*
 * Finds the first unknown long option among the arguments and offers the known name with the
 * smallest edit distance, if one is close enough.
 */
#include "app/OptionSuggestion.h"

#include <algorithm>
#include <numeric>

namespace app {
namespace {

// Counts insertions, deletions and substitutions, keeping one row of the table. diagonal saves the
// value that row[j] overwrites. "vidoe" to "video" costs 2, as a swap is two substitutions.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string suggestOption(const CommandLineNames& names, const std::vector<std::string>& args) {
    if (args.empty()) return {};
    const auto command = std::find_if(names.commands.begin(), names.commands.end(),
                                      [&](const CommandLineNames::Command& c) { return c.name == args[0]; });
    const bool chosen = command != names.commands.end();
    // The chosen command's options, then the program's own.
    std::vector<std::string> known = chosen ? command->options : std::vector<std::string>{};
    known.insert(known.end(), names.options.begin(), names.options.end());
    for (std::size_t i = chosen ? 1 : 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) continue;
        // "--widht=0.08" gives "widht". Without "=", the length is huge and substr stops at the
        // end.
        const std::string word = arg.substr(2, arg.find('=') - 2);
        if (std::find(known.begin(), known.end(), word) != known.end()) continue;
        const std::string* nearest = nullptr;
        // One above the largest distance accepted: 5 letters allow 2 edits, 12 allow 4. On a tie
        // the earlier name wins, so the command's options go before the program's.
        std::size_t best = std::max<std::size_t>(2, word.size() / 3) + 1;
        for (const std::string& name : known) {
            const std::size_t d = editDistance(word, name);
            if (d < best) best = d, nearest = &name;
        }
        return nearest ? "did you mean --" + *nearest + "?" : std::string();
    }
    return {};
}

}  // namespace app
