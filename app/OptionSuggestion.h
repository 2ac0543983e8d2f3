// A mistyped option on the `quelvaro` command line: the nearest option the
// chosen command knows, so the error can say "did you mean --video?".
// Called by app/main.cpp when parsing fails.
#pragma once

#include <string>
#include <vector>

#include "app/CommandLineNames.h"

namespace app {

// For the first word of `args` (after the command word) that starts with
// "--" and that the command does not know, "did you mean --NAME?" naming
// its nearest long option of that command or of the program; "" when there is no such word or nothing
// known is near it (within a third of its length, at least two edits).
std::string suggestOption(const CommandLineNames& names, const std::vector<std::string>& args);

}  // namespace app
