/*
 * Turns a script token into a typed value, and shortens float digits in values. fieldValue() takes
 * lists, objects and null itself and leaves the rest to argumentValue(), which falls back to text
 * when nothing else fits. withShortFloats() walks a value and passes its real numbers through
 * shortFloat().
 */
#include "app/ScriptValues.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "engine/JsonInput.h"
#include "engine/RealText.h"
#include "engine/ValueJson.h"

namespace app {

std::optional<double> parseNumber(const std::string& token) {
    if (token.empty()) return std::nullopt;
    const char* begin = token.data();
    const char* end = begin + token.size();
    if (*begin == '+') ++begin;
    double value = 0;
    auto [ptr, ec] = engine::readReal(begin, end, value);
    // Trailing characters refuse the token, so "3x" ends up as text in argumentValue().
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

engine::Value argumentValue(const std::string& token, bool quoted) {
    if (quoted) return token;
    if (token == "true") return true;
    if (token == "false") return false;
    if (!token.empty() && token[0] == '/') return token;
    if (auto n = parseNumber(token)) {
        bool integral = token.find_first_of(".eE") == std::string::npos;
        // Below 9e15 a double holds every whole number exactly, so the cast loses nothing; "3"
        // becomes an integer, while "3.0" and "1e3" stay real.
        if (integral && std::fabs(*n) < 9e15) return static_cast<long long>(*n);
        return *n;
    }
    return token;
}

std::optional<engine::Value> fieldValue(const std::string& token, bool quoted, std::string* why) {
    // Tested before the quotes count, since a list with blanks must be quoted to arrive as one
    // token.
    if (!token.empty() && (token[0] == '[' || token[0] == '{')) {
        engine::JsonInput parsed = engine::parseJsonInput(token);
        if (!parsed.ok()) {
            if (why) *why = "column " + std::to_string(parsed.column) + ": " + parsed.error;
            return std::nullopt;
        }
        return engine::fromJson(parsed.value);
    }
    if (!quoted && token == "null") return engine::Value(nullptr);
    return argumentValue(token, quoted);
}

double shortFloat(double d) {
    float f = static_cast<float>(d);
    // 0.10000000149011612 is exactly a float and comes back as 0.1; the double 0.1 is not one and
    // returns unchanged.
    if (!std::isfinite(d) || static_cast<double>(f) != d) return d;
    char buffer[32];
    auto [end, ec] = engine::shortestScientific(buffer, buffer + sizeof buffer, f);
    if (ec != std::errc()) return d;
    double out = d;
    engine::readReal(buffer, end, out);
    return out;
}

engine::Value withShortFloats(const engine::Value& v) {
    if (v.isReal()) return shortFloat(v.number());
    engine::Value out = v;
    if (v.isArray())
        for (engine::Value& item : out.items()) item = withShortFloats(item);
    else if (v.isObject())
        for (auto& [name, member] : out.members()) member = withShortFloats(member);
    return out;
}

}  // namespace app
