/*
 * Runs a table of byte strings through Utf8Decoder::decode and compares the code points, with each
 * undecodable byte yielding its own replacement character.
 */
#include "engine/render/Utf8Decoder.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Utf8Decoder, DecodesValidTextAndReplacesEachBadByte) {
    constexpr char32_t R = kReplacementCharacter;
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\x80" "b"
    // in one piece would read as \x80b.
    const Case cases[] = {
        {"ascii", "Next", U"Next"},
        {"two-byte letters", "\xC2\xBF" "C\xC3\xB3mo", U"\u00BFC\u00F3mo"},
        {"acute accent U+00B4", "bottle\xC2\xB4s", U"bottle\u00B4s"},
        {"three and four bytes", "\xE2\x82\xAC\xF0\x9F\x8D\xB7", U"\u20AC\U0001F377"},
        {"stray continuation", "a\x80" "b", {U'a', R, U'b'}},
        {"truncated at the end", "a\xE2\x82", {U'a', R, R}},
        {"lead byte without continuation", "\xC3" "a", {R, U'a'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"surrogate", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead bytes", "\xFF\xFE", {R, R}},
        {"empty", "", U""},
    };
    // Shared by all cases, so decode must replace old contents: the last case expects nothing
    // after two characters.
    std::vector<char32_t> decoded;
    for (const Case& c : cases) {
        Utf8Decoder::decode(c.bytes, decoded);
        EXPECT_EQ(std::u32string(decoded.begin(), decoded.end()), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace engine
