// Two outputs of one run given the same file would write over each other:
// such a run is refused before anything starts.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace app::live {

// `outputs` are (option, path) pairs; empty paths are outputs not asked
// for. An empty text, or "--record x.mp4 and --audio-out x.mp4 name the
// same file". Paths are compared as files: "x", "./x" and a link to x are one.
std::string sameOutputFile(const std::vector<std::pair<std::string, std::string>>& outputs);

}  // namespace app::live
