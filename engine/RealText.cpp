/*
 * Writes reals as their shortest round-tripping scientific text and reads decimal text back. The
 * portable writer tries one precision after another: printf rounds the magnitude, strtof or strtod
 * reads the result back, and the first precision with a match ends the search. The portable reader
 * measures the valid prefix itself and hands only that to the same C functions. The functions
 * outside the portable namespace forward to the standard library under libstdc++ and to the
 * portable versions elsewhere.
 */
#include "engine/RealText.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {

namespace {

// Each type has its own C function because reading a float with strtod and then narrowing it would
// round twice, which can end on a neighbouring float.
template <typename Real>
Real parse(const char* text) {
    if constexpr (sizeof(Real) == sizeof(float)) return std::strtof(text, nullptr);
    else return std::strtod(text, nullptr);
}

// The digits and exponent of a decimal in scientific form.
struct Decimal {
    // Holds digit characters without the point, which stands after the first one; 17 digits are
    // the most the search asks for.
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
};

// Precision counts significant digits, so printf is asked for one fewer after the point: 1234 at
// precision 2 prints as "1.2e+03", giving digits "12" and exponent 3. The value must be finite,
// since the exponent is taken from behind the 'e'.
Decimal rounded(double value, int precision) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, value);
    Decimal d;
    const char* p = text;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') d.digits[d.count++] = *p;
    d.exponent = std::atoi(p + 1);
    return d;
}

// The decimal one unit of its last digit up or down; false when it would
// change its number of digits (then it is no candidate of that precision).
bool step(Decimal& d, int direction) {
    // Works from the last digit and carries or borrows leftwards: 199 goes up to 200, and 200 goes
    // down to 199. 999 up and 100 down return false. By then digits have already been overwritten,
    // so the caller must discard the decimal.
    for (int i = d.count - 1; i >= 0; --i) {
        char& c = d.digits[i];
        if (direction > 0 && c < '9') { ++c; return true; }
        if (direction < 0 && c > '0' && !(i == 0 && c == '1')) { --c; return true; }
        if (direction > 0) c = '0';
        else if (c == '0') c = '9';
        else return false;
    }
    return false;
}

// Lays the decimal out as std::to_chars does in scientific form: trailing zeros dropped, no point
// after a lone digit, and an exponent with a sign and at least two digits. Digits "120" with
// exponent 3 become "1.2e+03".
std::string text(const Decimal& d, bool negative) {
    std::string out;
    if (negative) out.push_back('-');
    out.push_back(d.digits[0]);
    int last = d.count;
    while (last > 1 && d.digits[last - 1] == '0') --last;
    if (last > 1) {
        out.push_back('.');
        out.append(d.digits + 1, static_cast<std::size_t>(last - 1));
    }
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    out += exponent;
    return out;
}

template <typename Real>
bool readsBack(const Decimal& d, Real magnitude) {
    return parse<Real>(text(d, false).c_str()) == magnitude;
}

// Of the round-tripping decimals with the fewest digits, the one nearest the
// value: printf's rounding gives the nearest of each precision; when that one
// does not read back (a value at a power of two, whose lower gap is half its
// upper one), its neighbour on the far side may.
template <typename Real>
std::string shortest(Real value) {
    const bool negative = std::signbit(value);
    // With the sign set aside, stepping up always means away from zero; text() puts the sign back
    // at the end.
    const Real magnitude = std::fabs(value);
    // Nine significant digits are enough to identify any float and 17 any double, so the loop
    // finds a match by then.
    constexpr int kMaxDigits = sizeof(Real) == sizeof(float) ? 9 : 17;
    for (int precision = 1; precision <= kMaxDigits; ++precision) {
        // Widening a float to double is exact, so printf still rounds the float's true value.
        const Decimal nearest = rounded(static_cast<double>(magnitude), precision);
        if (readsBack(nearest, magnitude)) return text(nearest, negative);
        // The neighbours are stepped on copies, and a failed step short-circuits the read-back, so
        // a half-changed decimal is never tested or returned.
        Decimal up = nearest, down = nearest;
        const bool upOk = step(up, +1) && readsBack(up, magnitude);
        const bool downOk = step(down, -1) && readsBack(down, magnitude);
        if (upOk && downOk) {
            // When both neighbours read back, the one closer to the value is returned, and the
            // upper one on a tie.
            const long double a = std::strtold(text(up, false).c_str(), nullptr) - magnitude;
            const long double b = magnitude - std::strtold(text(down, false).c_str(), nullptr);
            return text(a <= b ? up : down, negative);
        }
        if (upOk) return text(up, negative);
        if (downOk) return text(down, negative);
    }
    return text(rounded(static_cast<double>(magnitude), kMaxDigits), negative);
}

// NaN, infinities and zeros are settled here because shortest() needs a finite value whose first
// digit is not zero.
template <typename Real>
std::to_chars_result writeShortest(char* first, char* last, Real value) {
    std::string out;
    if (std::isnan(value)) out = std::signbit(value) ? "-nan" : "nan";
    else if (std::isinf(value)) out = value < 0 ? "-inf" : "inf";
    else if (value == 0) out = std::signbit(value) ? "-0e+00" : "0e+00";
    else out = shortest(value);
    // Room is checked before copying, so a buffer that is too small is left untouched. No
    // terminating null is written; the returned pointer marks the end of the text.
    if (static_cast<std::size_t>(last - first) < out.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc{}};
}

// The length of the longest prefix that std::from_chars (general format)
// reads: [-] then digits with an optional point and exponent, or inf,
// infinity, nan, nan(chars). No blanks, no '+', no hexadecimal.
std::size_t syntaxLength(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    auto startsWith = [&](const char* word) {
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(last - p) < n) return false;
        // Setting bit 0x20 turns ASCII capitals into small letters, so "INF" matches too; the word
        // passed in must be lower case.
        for (std::size_t i = 0; i < n; ++i)
            if ((p[i] | 0x20) != word[i]) return false;
        return true;
    };
    // Must be tested before "inf", which is a prefix of it and would end the match after three
    // letters.
    if (startsWith("infinity")) return static_cast<std::size_t>(p + 8 - first);
    if (startsWith("inf")) return static_cast<std::size_t>(p + 3 - first);
    if (startsWith("nan")) {
        p += 3;
        if (p != last && *p == '(') {
            // The parenthesised part counts only when it is closed: "nan(ab)" gives 7, but
            // "nan(ab" gives 3.
            const char* q = p + 1;
            while (q != last && (std::isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
            if (q != last && *q == ')') p = q + 1;
        }
        return static_cast<std::size_t>(p - first);
    }
    // Digits on both sides of the point share one count, so ".5" and "5." are accepted while "."
    // and "-" give 0.
    int digits = 0;
    while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
    if (p != last && *p == '.') {
        ++p;
        while (p != last && *p >= '0' && *p <= '9') ++p, ++digits;
    }
    if (digits == 0) return 0;
    if (p != last && (*p == 'e' || *p == 'E')) {
        // The exponent is looked at through a second pointer and taken only if a digit follows:
        // "2e5x" gives 3, but "1e+" gives 1.
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) ++q;
        if (q != last && *q >= '0' && *q <= '9') {
            while (q != last && *q >= '0' && *q <= '9') ++q;
            p = q;
        }
    }
    return static_cast<std::size_t>(p - first);
}

template <typename Real>
std::from_chars_result readWith(const char* first, const char* last, Real& value) {
    const std::size_t length = syntaxLength(first, last);
    if (length == 0) return {first, std::errc::invalid_argument};
    // The copy ends the text where the accepted syntax ends. Given the whole input, strtod would
    // also take forms outside it, such as "0x10" as hexadecimal, where only the "0" counts here.
    const std::string text(first, length);
    // The C functions set errno on a range error but do not clear it on success, so an older
    // ERANGE would be mistaken for a new one.
    errno = 0;
    const Real parsed = parse<Real>(text.c_str());
    // On either error the caller's value stays unchanged; here the returned pointer still moves
    // past the number.
    if (errno == ERANGE) return {first + length, std::errc::result_out_of_range};
    value = parsed;
    return {first + length, std::errc{}};
}

}  // namespace

namespace portable {
std::to_chars_result shortestScientific(char* first, char* last, double value) { return writeShortest(first, last, value); }
std::to_chars_result shortestScientific(char* first, char* last, float value) { return writeShortest(first, last, value); }
std::from_chars_result readReal(const char* first, const char* last, double& value) { return readWith(first, last, value); }
std::from_chars_result readReal(const char* first, const char* last, float& value) { return readWith(first, last, value); }
}  // namespace portable

// libstdc++ has the floating-point conversions; libc++ 13 declares them deleted.
#if defined(__GLIBCXX__)
std::to_chars_result shortestScientific(char* first, char* last, double value) {
    // The format is named because plain std::to_chars may choose fixed notation, and appendReal
    // looks for the exponent behind an 'e'.
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::to_chars_result shortestScientific(char* first, char* last, float value) {
    return std::to_chars(first, last, value, std::chars_format::scientific);
}
std::from_chars_result readReal(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}
std::from_chars_result readReal(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result shortestScientific(char* first, char* last, double value) {
    // The qualification matters: an unqualified call would find this very function and recurse
    // without end.
    return portable::shortestScientific(first, last, value);
}
std::to_chars_result shortestScientific(char* first, char* last, float value) {
    return portable::shortestScientific(first, last, value);
}
std::from_chars_result readReal(const char* first, const char* last, double& value) {
    return portable::readReal(first, last, value);
}
std::from_chars_result readReal(const char* first, const char* last, float& value) {
    return portable::readReal(first, last, value);
}
#endif

}  // namespace engine
