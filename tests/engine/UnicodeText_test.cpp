#include "engine/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/JsonLine.h"

namespace {

using engine::UnicodeText;

struct Case {
    std::string input;
    std::string expected;
};

TEST(UnicodeText, ToLower) {
    const Case cases[] = {
        {"MORVENA_Étoile", "morvena_étoile"},
        {"ÑANDÚ Tirrósa", "ñandú tirrósa"},
        {"ΣΟΦΊΑ", "σοφία"},  // one code point at a time, no final-sigma rule
        {"ДОМ", "дом"},
        {"already lower 123", "already lower 123"},
        {"", ""},
        {std::string("A\0B", 3), std::string("a\0b", 3)},
        // Invalid bytes become U+FFFD; the rest is still lower-cased.
        {"AB\xFF" "C", "ab\xEF\xBF\xBD" "c"},
        {"\xC3", "\xEF\xBF\xBD"},                          // truncated sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong '/'
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
        {"X\xED\xA0\x80", "x\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeText::toLower(c.input), c.expected) << c.input;
}

TEST(UnicodeText, RemoveDiacritics) {
    const Case cases[] = {
        {"Tirrósa", "Tirrosa"},
        {"Ñandú", "Nandu"},
        {"Ångström Crème Brûlée", "Angstrom Creme Brulee"},
        {"bottle\xC2\xB4s", "bottle\xC2\xB4s"},  // U+00B4 is a spacing symbol, not a mark
        {"e\xCC\x81t\xC3\xA9", "ete"},            // decomposed and composed accents alike
        {"\xEF\xAC\x81n", "\xEF\xAC\x81n"},       // ligature fi: no compatibility mapping
        {"한국", "한국"},                          // Hangul recomposes
        {"कि", "कि"},                            // U+093F is a spacing mark (Mc): kept
        {"क्ष", "कष"},                            // U+094D virama is Mn: dropped
        {"", ""},
        {"Tirr\xC3", "Tirr\xEF\xBF\xBD"},
        {"\xFF\xC3\xA9", "\xEF\xBF\xBD" "e"},
    };
    for (const auto& c : cases) EXPECT_EQ(UnicodeText::removeDiacritics(c.input), c.expected) << c.input;
}

TEST(UnicodeText, ContainsIsOrdinal) {
    EXPECT_TRUE(UnicodeText::contains("MORVENA_Étoile", "Étoile"));
    EXPECT_FALSE(UnicodeText::contains("MORVENA_Étoile", "étoile"));
    EXPECT_FALSE(UnicodeText::contains("\xC3\xA9", "e\xCC\x81"));  // same letter, different bytes
    EXPECT_TRUE(UnicodeText::contains("anything", ""));
    EXPECT_TRUE(UnicodeText::contains("a\xFF" "b", "\xFF"));
    EXPECT_FALSE(UnicodeText::contains("", "a"));
}

// One rule for bad bytes: each maximal ill-formed subsequence is one U+FFFD,
// in the code points the renderer draws and in the text the log writes.
TEST(UnicodeText, DecodeReplacesEachIllFormedSubsequenceOnce) {
    constexpr char32_t R = UnicodeText::kReplacement;
    const struct {
        std::string bytes;
        std::u32string codePoints;
    } cases[] = {
        {"C\xC3\xB3mo \xF0\x9D\x84\x9E", U"C\u00F3mo \U0001D11E"},
        {"a\xFF" "b", {U'a', R, U'b'}},
        {"\xE2\x82", {R}},                      // truncated at the end: one
        {"\xE2\x82z", {R, U'z'}},               // truncated mid-text: one, then the next byte
        {"\xF0\x9D\x84", {R}},
        {"\x80\xBF", {R, R}},                   // stray continuation bytes: one each
        {"\xC0\xAF", {R, R}},                   // overlong: the lead is never well formed
        {"\xE0\x80\xAF", {R, R, R}},             // overlong three-byte form
        {"\xED\xA0\x80", {R, R, R}},             // surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},       // past U+10FFFF
        {"\xF5\x80", {R, R}},
    };
    std::vector<char32_t> out{U'x'};  // replaced, not appended to
    for (const auto& c : cases) {
        UnicodeText::decode(c.bytes, out);
        EXPECT_EQ(std::u32string(out.begin(), out.end()), c.codePoints) << c.bytes;

        std::string written = engine::jsonLineText(engine::JsonLine(c.bytes));
        written = written.substr(1, written.size() - 3);  // drop the quotes and the newline
        EXPECT_EQ(written, UnicodeText::toValidUtf8(c.bytes)) << c.bytes;
    }
}

}  // namespace
