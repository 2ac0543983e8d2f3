/*
 * Turns doubles and ordered JSON values into single lines of text: jsonNumber picks the JSON kind
 * a double is stored as, and writeJsonLine sends what jsonLineText builds to a stream.
 */
#include "engine/JsonLine.h"

#include <cmath>
#include <cstdint>

namespace engine {

JsonLine jsonNumber(double value) {
    if (!std::isfinite(value)) return nullptr;
    // Below 2^53 every whole double is an exact integer.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        if (value == 0 && std::signbit(value)) return value;  // keeps "-0.0" apart from 0
        return static_cast<std::int64_t>(value);
    }
    return value;
}

std::string jsonLineText(const JsonLine& line) {
    // Indent -1 adds no line breaks and dump escapes those inside strings, so the entry stays on
    // one line.
    std::string text = line.dump(-1, ' ', false, JsonLine::error_handler_t::replace);
    text.push_back('\n');
    return text;
}

void writeJsonLine(std::ostream& out, const JsonLine& line) {
    const std::string text = jsonLineText(line);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace engine
