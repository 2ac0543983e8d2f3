// The one JSON writer for lines read by tools: debug log entries and the
// runner's query answers. Compact, keys in the order they were added, text
// always valid UTF-8 (each ill-formed subsequence becomes U+FFFD, the rule
// of engine/UnicodeText). Used by the log's JSON sink and the runner.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

namespace engine {

using JsonLine = nlohmann::ordered_json;

// A number as a line shows it: whole values without a fraction ("2", not
// "2.0"), others in their shortest round-trip form; null when not finite
// (JSON has no NaN or infinity).
JsonLine jsonNumber(double value);

// `line` as one line of text, newline included.
std::string jsonLineText(const JsonLine& line);
void writeJsonLine(std::ostream& out, const JsonLine& line);

}  // namespace engine
