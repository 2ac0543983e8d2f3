// Numbers to text and back exactly as std::to_chars and std::from_chars do
// for float and double: the shortest digits that read back as the same
// value, in scientific form ("1.5e-07", "3e+00"), and the C locale's
// decimal syntax read back. Where the standard library has them (GCC's) they
// are used; the browser build's libc++ lacks the floating-point ones, so a
// portable version built on printf and strtod stands in, with the same
// results (tests/engine/RealText_test.cpp compares the two).
#pragma once

#include <charconv>

namespace engine {

std::to_chars_result shortestScientific(char* first, char* last, double value);
std::to_chars_result shortestScientific(char* first, char* last, float value);
std::from_chars_result readReal(const char* first, const char* last, double& value);
std::from_chars_result readReal(const char* first, const char* last, float& value);

// The portable versions, whatever the library has.
namespace portable {
std::to_chars_result shortestScientific(char* first, char* last, double value);
std::to_chars_result shortestScientific(char* first, char* last, float value);
std::from_chars_result readReal(const char* first, const char* last, double& value);
std::from_chars_result readReal(const char* first, const char* last, float& value);
}  // namespace portable

}  // namespace engine
