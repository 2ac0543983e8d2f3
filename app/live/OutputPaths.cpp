/*
 * Compares each pair of requested outputs once and returns a message for the first two that lead
 * to the same file.
 */
#include "app/live/OutputPaths.h"

#include <filesystem>
#include <system_error>

namespace app::live {
namespace fs = std::filesystem;

namespace {

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (fs::equivalent(a, b, ec)) return true;  // both there already, maybe by another name
    // equivalent() needs existing files; for outputs not created yet, weakly_canonical resolves
    // the part of the path that exists and normalises the rest. If even that fails, only identical
    // text counts as the same.
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return a == b;
    const fs::path cb = fs::weakly_canonical(b, ec);
    if (ec) return a == b;
    return ca == cb;
}

}  // namespace

std::string sameOutputFile(const std::vector<std::pair<std::string, std::string>>& outputs) {
    for (std::size_t i = 0; i < outputs.size(); ++i)
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            const auto& [optionA, pathA] = outputs[i];
            const auto& [optionB, pathB] = outputs[j];
            if (!pathA.empty() && !pathB.empty() && sameFile(pathA, pathB))
                return optionA + " " + pathA + " and " + optionB + " " + pathB + " name the same file";
        }
    return {};
}

}  // namespace app::live
