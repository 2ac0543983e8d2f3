// The portable number conversions (the browser build's) against the
// standard library's: the same text for every value, the same value and
// stopping point for every text.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/RealText.h"

namespace {

// With no precision given, to_chars writes the fewest digits that read back as exactly the same
// value, so the two texts can be compared character by character. Nothing ends the buffer with a
// zero; r.ptr marks the end of the text.
template <typename Real>
std::string native(Real v) {
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific);
    return std::string(buffer, r.ptr);
}

template <typename Real>
std::string portable(Real v) {
    char buffer[64];
    auto r = engine::portable::shortestScientific(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// Powers of two (whose lower gap is half the upper), their neighbours,
// round decimals, the extremes and subnormals, and random bit patterns.
template <typename Real, typename Bits>
std::vector<Real> samples(int randomCount) {
    // In the float run each constant is rounded first, so 5e-324 becomes 0 there. 9007199254740993
    // is 2^53 + 1, which a double cannot hold and rounds to 2^53.
    std::vector<Real> out = {Real(0.1), Real(0.2), Real(0.3), Real(1) / 3, Real(2) / 3, Real(1e23), Real(5e-324),
                             Real(9007199254740993.0), Real(123456789), Real(0.5), Real(100), Real(1e-5),
                             std::numeric_limits<Real>::max(), std::numeric_limits<Real>::min(),
                             std::numeric_limits<Real>::denorm_min(), std::numeric_limits<Real>::epsilon()};
    // Starting ten below min_exponent takes in subnormal powers. The upper bound is excluded
    // because 2^max_exponent is already infinite: for double the last power is 2^1023.
    for (int e = std::numeric_limits<Real>::min_exponent - 10; e < std::numeric_limits<Real>::max_exponent; ++e) {
        const Real p = std::ldexp(Real(1), e);
        out.insert(out.end(), {p, std::nextafter(p, Real(0)), std::nextafter(p, std::numeric_limits<Real>::infinity())});
    }
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < randomCount; ++i) {
        const Real v = std::bit_cast<Real>(static_cast<Bits>(random()));
        // Random bits with an all-ones exponent are infinities or NaNs and are dropped, so this
        // loop may add fewer than randomCount values.
        if (std::isfinite(v)) out.push_back(v);
    }
    // Decimals from 0 to 99.999 in thousandths, such as 12345 / 1000 = 12.345, whose shortest text
    // is brief.
    for (int i = 0; i < randomCount; ++i) out.push_back(static_cast<Real>(random() % 100000) / Real(1000));
    return out;
}

TEST(RealText, ShortestDigitsAsTheLibraryWritesThem) {
    for (double v : samples<double, std::uint64_t>(20000)) {
        ASSERT_EQ(portable(v), native(v)) << "double bits " << std::bit_cast<std::uint64_t>(v);
        ASSERT_EQ(portable(-v), native(-v));
    }
    for (float v : samples<float, std::uint32_t>(20000)) ASSERT_EQ(portable(v), native(v)) << "float " << v;
    EXPECT_EQ(portable(0.0), "0e+00");
    EXPECT_EQ(portable(-0.0f), "-0e+00");
}

TEST(RealText, ReadsWhatTheLibraryReads) {
    const char* texts[] = {"1", "-2.5", "0.1", "1e5", "1E-3", "3.", ".5", "1e", "1e+", "2e-x", "+1", " 1", "",
                           "-", ".", "abc", "inf", "-Infinity", "nan", "nan(1)", "0x10", "12abc", "1.5.5",
                           "1e400", "3.4028236e38", "0.30000000000000004"};
    for (const char* t : texts) {
        const std::string text(t);
        const char* end = text.data() + text.size();
        // A failed read, such as "abc" or the out-of-range "1e400", leaves from_chars's target at
        // -7; values are compared only after a success.
        double a = -7, b = -7;
        auto ra = std::from_chars(text.data(), end, a);
        auto rb = engine::portable::readReal(text.data(), end, b);
        EXPECT_EQ(rb.ec, ra.ec) << "'" << text << "'";
        // For "1e+" the exponent has no digits, so reading stops after the 1, at offset 1, and
        // still succeeds.
        EXPECT_EQ(rb.ptr - text.data(), ra.ptr - text.data()) << "'" << text << "'";
        // NaN is unequal even to itself, so for it only the error code and stopping point count.
        if (ra.ec == std::errc{} && !std::isnan(a)) {
            EXPECT_EQ(a, b) << "'" << text << "'";
        }
        // Floats need their own pass: 3.4028236e38 fits a double but lies beyond the largest
        // float.
        float fa = -7, fb = -7;
        auto fra = std::from_chars(text.data(), end, fa);
        auto frb = engine::portable::readReal(text.data(), end, fb);
        EXPECT_EQ(frb.ec, fra.ec) << "float '" << text << "'";
        if (fra.ec == std::errc{} && !std::isnan(fa)) {
            EXPECT_EQ(fa, fb) << "float '" << text << "'";
        }
    }
}

}  // namespace
