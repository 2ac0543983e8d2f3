// Turns values into the text the debug log shows, the way the managed runtime
// the app was written for prints them: "True"/"False", and numbers in the
// shortest form that reads back to the same value of their own type.
// Called by every component that writes numbers or flags into a log line.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

std::string formatBool(bool value);

std::string formatInt(std::int64_t value);

// Fixed notation ("1", "0.0001", "3764.706", "-0.5"); scientific for magnitudes
// below 1e-4 or from 1e15 ("1E-05", "1.5E-07", "1E+15"); "0", "-0", "NaN",
// "Infinity", "-Infinity". The float overload picks the shortest digits that
// read back as the same float, so 0.1f prints "0.1".
std::string formatNumber(float value);
std::string formatNumber(double value);

// The same texts appended to `out`, for callers that build a line in a reused buffer.
void appendNumber(std::string& out, float value);
void appendNumber(std::string& out, double value);
void appendInt(std::string& out, std::int64_t value);

}  // namespace engine
