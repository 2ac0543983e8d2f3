/*
 * Pins down the text that numbers are turned into: fixed expectations for bools, integers, doubles
 * and floats, then a round trip over random bit patterns. The tables fix the notation and the
 * digits, while the random test checks that no finite value loses precision. Float and double go
 * through separate overloads of formatNumber, so each table keeps its values in their own type.
 */
#include "engine/NumberFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using engine::formatNumber;

TEST(NumberFormat, BoolsAndInts) {
    EXPECT_EQ(engine::formatBool(true), "True");
    EXPECT_EQ(engine::formatBool(false), "False");
    EXPECT_EQ(engine::formatInt(0), "0");
    EXPECT_EQ(engine::formatInt(-42), "-42");
    // The lowest 64-bit integer has no positive counterpart, so formatting it by negating first
    // would overflow.
    EXPECT_EQ(engine::formatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

struct DoubleCase {
    double value;
    const char* text;
};

// The cases mark where the notation changes: 0.0001 and 999999999999999 are written out, 1e-5 and
// 1e15 take an exponent with a sign and at least two digits. Negative zero keeps its sign.
TEST(NumberFormat, Doubles) {
    const double inf = std::numeric_limits<double>::infinity();
    const DoubleCase cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {-0.5, "-0.5"},
        {100.0, "100"},
        {0.0001, "0.0001"},
        {0.00012, "0.00012"},
        {1e-5, "1E-05"},
        {1.5e-7, "1.5E-07"},
        {5e-5, "5E-05"},
        {1e-300, "1E-300"},
        {1.2549019607843137, "1.2549019607843137"},
        {32.0 / 255.0 * 10.0, "1.2549019607843137"},
        {0.1 + 0.2, "0.30000000000000004"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E+15"},
        {-2.5e20, "-2.5E+20"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {inf, "Infinity"},
        {-inf, "-Infinity"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
}

struct FloatCase {
    float value;
    const char* text;
};

// A float must not be widened before its digits are chosen: 0.1f as a double would print as
// 0.10000000149011612.
TEST(NumberFormat, FloatsUseTheirOwnShortestDigits) {
    const FloatCase cases[] = {
        {0.1f, "0.1"},
        {-0.0f, "-0"},
        {0.07f, "0.07"},
        {0.82f, "0.82"},
        {2500.0f, "2500"},
        {7500.0f, "7500"},
        {3764.706f, "3764.706"},
        {3764.7058823529f, "3764.7058"},  // nearest float is 3764.70581...
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {1e-5f, "1E-05"},
        {1e15f, "1E+15"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatNumber(c.value), c.text) << "value " << c.value;
}

// Whatever the value, the text reads back to the same bits of the same type.
TEST(NumberFormat, RandomValuesReadBack) {
    // A fixed seed makes a failure repeat with the same values.
    std::mt19937_64 bits(7);
    for (int i = 0; i < 20000; ++i) {
        std::uint64_t word = bits();
        double d;
        // Random bits used as a double spread over all exponents, unlike random numbers from a
        // range.
        std::memcpy(&d, &word, sizeof d);
        std::uint32_t half = static_cast<std::uint32_t>(word >> 7);
        float f;
        std::memcpy(&f, &half, sizeof f);
        // NaN compares unequal even to itself and would fail the check below, so only finite
        // values are read back.
        if (std::isfinite(d)) {
            std::string text = formatNumber(d);
            EXPECT_EQ(std::strtod(text.c_str(), nullptr), d) << text;
        }
        if (std::isfinite(f)) {
            std::string text = formatNumber(f);
            // The text has just enough digits for a float, so it is read with strtof; strtod would
            // give a nearby double that differs from f.
            EXPECT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
        }
    }
}

}  // namespace
