/*
 * Renders flags, integers and reals as log text. Every real, whether returned or appended, goes
 * through one template: it gets the shortest scientific text from shortestScientific, splits that
 * into sign, digits and exponent, and lays the digits out again in fixed or E notation. The append
 * functions add to the end of the caller's string and leave what it already holds alone.
 */
#include "engine/NumberFormat.h"

#include "engine/RealText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// Decimal exponents (of the d.ddd form) outside [kLowestFixedExponent,
// kHighestFixedExponent] are written in scientific notation.
constexpr int kLowestFixedExponent = -5 + 1;
constexpr int kHighestFixedExponent = 14;

// Stays a template so that a float keeps its own type down to the digit search; 0.1f widened to
// double first would print as 0.10000000149011612.
template <typename Real>
void appendReal(std::string& out, Real value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    // -0 compares equal to 0, so only the sign bit can tell the two apart.
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }

    // Shortest round-trip digits, as "d.ddde+XX" (or "de+XX").
    char buffer[64];
    auto [end, ec] = shortestScientific(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc{}) return;  // cannot happen with this buffer size

    bool negative = false;
    char digitBuffer[40];
    std::size_t digitCount = 0;
    int exponent = 0;
    const char* p = buffer;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.' && digitCount < sizeof digitBuffer) digitBuffer[digitCount++] = *p;
    }
    // std::from_chars accepts a leading '-' but no '+', so a plus sign is stepped over: "e+15" is
    // read from the 1, "e-05" from the minus.
    if (p != end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    while (digitCount > 1 && digitBuffer[digitCount - 1] == '0') --digitCount;
    const std::string_view digits(digitBuffer, digitCount);

    if (negative) out.push_back('-');
    if (exponent < kLowestFixedExponent || exponent > kHighestFixedExponent) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        int magnitude = std::abs(exponent);
        // The exponent has at least two digits: 7 becomes "07", while 100 stays as it is.
        if (magnitude < 10) out.push_back('0');
        char exponentText[8];
        auto exponentEnd = std::to_chars(exponentText, exponentText + sizeof exponentText, magnitude).ptr;
        out.append(exponentText, exponentEnd);
        return;
    }
    if (exponent < 0) {
        out += "0.";
        // For 0.00015 the digits are "15" and the exponent is -4, so three zeros go between "0."
        // and the digits.
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return;
    }
    // An exponent of 3 means four integer digits: "12" is padded to "1200", and "3764706" is split
    // into "3764.706".
    std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
    } else {
        out += digits.substr(0, integerDigits);
        out.push_back('.');
        out += digits.substr(integerDigits);
    }
}

}  // namespace

std::string formatBool(bool value) { return value ? "True" : "False"; }

std::string formatInt(std::int64_t value) { return std::to_string(value); }

std::string formatNumber(float value) {
    std::string out;
    appendReal(out, value);
    return out;
}

std::string formatNumber(double value) {
    std::string out;
    appendReal(out, value);
    return out;
}

void appendNumber(std::string& out, float value) { appendReal(out, value); }

void appendNumber(std::string& out, double value) { appendReal(out, value); }

void appendInt(std::string& out, std::int64_t value) {
    // The longest 64-bit value, the minimum with its sign, takes 20 characters, so the conversion
    // always fits.
    char text[24];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

}  // namespace engine
