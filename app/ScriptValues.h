// Turns script tokens into values for operations and fields, and prints
// values back readably: numbers that are floats show their float digits
// (0.1, not 0.10000000149011612). Used by the built-in runner commands.
#pragma once

#include <optional>
#include <string>

#include "engine/Value.h"

namespace app {

// An invoke argument: "/..." a node path (as a text the codec resolves),
// true/false, a number, anything else (or anything quoted) a text.
engine::Value argumentValue(const std::string& token, bool quoted);

// A set value: as an argument, plus null, and JSON lists or objects
// ("[1, 2, 3]", quoted or not). nullopt when a list or object is malformed
// (or nested too deep), with the reason in `why` when given.
std::optional<engine::Value> fieldValue(const std::string& token, bool quoted, std::string* why = nullptr);

// A number token ("3", "-0.5", "1e3"); nullopt when it is not one.
std::optional<double> parseNumber(const std::string& token);

// A copy of `v` in which every number that is exactly a 32-bit float is
// replaced by the double written with that float's shortest digits.
engine::Value withShortFloats(const engine::Value& v);
double shortFloat(double d);

}  // namespace app
