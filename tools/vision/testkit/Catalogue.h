// A large generated catalogue for measuring the recogniser at scale: label
// names that follow the app's naming rules (a range word, a performer or wine
// line, "_F_" on frizzante bottles), none of them an app label or a name the
// distractor frames use, and a folder of their reference images. Used by
// vision_bench and the make_catalogue tool; never committed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vision {

// `count` distinct names, the same for the same seed.
std::vector<std::string> catalogueNames(std::size_t count, std::uint64_t seed = 1000);

// Writes NAME.png (drawLabel, 400x500) of every name and labels.json (printed
// widths: 0.09 m on frizzante bottles, else 0.08 m) into `folder`, drawing on
// `threads` threads. Returns "" or what could not be written.
std::string writeCatalogue(const std::string& folder, const std::vector<std::string>& names, int threads = 1);

}  // namespace vision
