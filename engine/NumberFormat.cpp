#include "engine/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

// Decimal exponents (of the d.ddd form) outside [kLowestFixedExponent,
// kHighestFixedExponent] are written in scientific notation.
constexpr int kLowestFixedExponent = -5 + 1;
constexpr int kHighestFixedExponent = 14;

template <typename Real>
std::string formatReal(Real value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    if (value == 0) return std::signbit(value) ? "-0" : "0";

    // Shortest round-trip digits, as "d.ddde+XX" (or "de+XX").
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    if (ec != std::errc{}) return "NaN";  // cannot happen with this buffer size

    bool negative = false;
    std::string digits;
    int exponent = 0;
    const char* p = buffer;
    if (*p == '-') {
        negative = true;
        ++p;
    }
    for (; p != end && *p != 'e'; ++p) {
        if (*p != '.') digits.push_back(*p);
    }
    if (p != end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    std::string out;
    out.reserve(32);
    if (negative) out.push_back('-');
    if (exponent < kLowestFixedExponent || exponent > kHighestFixedExponent) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1);
        }
        out.push_back('E');
        out.push_back(exponent < 0 ? '-' : '+');
        int magnitude = std::abs(exponent);
        if (magnitude < 10) out.push_back('0');
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out += digits;
        return out;
    }
    std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out += digits;
        out.append(integerDigits - digits.size(), '0');
    } else {
        out.append(digits, 0, integerDigits);
        out.push_back('.');
        out.append(digits, integerDigits);
    }
    return out;
}

}  // namespace

std::string formatBool(bool value) { return value ? "True" : "False"; }

std::string formatInt(std::int64_t value) { return std::to_string(value); }

std::string formatNumber(float value) { return formatReal(value); }

std::string formatNumber(double value) { return formatReal(value); }

}  // namespace engine
