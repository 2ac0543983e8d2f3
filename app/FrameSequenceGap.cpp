#include "app/FrameSequenceGap.h"

#include <filesystem>
#include <system_error>

namespace app {
namespace {

constexpr long kLookAhead = 1000;

// The pattern's one "%d" or "%0Nd" filled in with `number`; empty when the
// pattern is of another form (the frames' reader takes only these).
std::string frameName(const std::string& pattern, long number) {
    const std::size_t at = pattern.find('%');
    if (at == std::string::npos) return {};
    std::size_t end = at + 1;
    while (end < pattern.size() && pattern[end] >= '0' && pattern[end] <= '9') ++end;
    if (end >= pattern.size() || pattern[end] != 'd' || end - at > 4 ||
        pattern.find('%', end) != std::string::npos)
        return {};
    const std::size_t width = end > at + 1 ? std::stoul(pattern.substr(at + 1, end - at - 1)) : 0;
    std::string digits = std::to_string(number);
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return pattern.substr(0, at) + digits + pattern.substr(end + 1);
}

bool exists(const std::string& file) {
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
}

}  // namespace

std::string frameSequenceGap(const std::string& pattern, long framesRead) {
    if (pattern.find('%') == std::string::npos || framesRead <= 0) return {};
    // The reader starts at the first number there is (0 or 1 as a rule).
    long first = 0;
    while (first < kLookAhead && !exists(frameName(pattern, first))) ++first;
    const long missing = first + framesRead;
    for (long later = missing + 1; later <= missing + kLookAhead; ++later)
        if (exists(frameName(pattern, later)))
            return "frame " + std::to_string(missing) + " is missing: the frames after it (from " +
                   std::to_string(later) + ") are not played";
    return {};
}

}  // namespace app
