// Unicode helpers on UTF-8 text: the one decoder of the code base (code
// points for drawing text, valid text for logs and files), lower-casing,
// accent removal and ordinal search. Called by the renderer's text path, the
// log writer and components that compare names read from labels or scenes.
//
// Invalid UTF-8 never throws or crashes. Everywhere, each maximal ill-formed
// subsequence becomes one U+FFFD: the longest run of bytes that begins like a
// well-formed sequence but is not one (a truncated "\xE2\x82" is one
// replacement), or else one byte (a stray continuation byte, 0xC0, 0xFF, the
// first byte of an overlong form, a surrogate or a value past U+10FFFF). This
// is the Unicode Standard's recommended practice, and the rule nlohmann's
// JSON writer follows, so the log and the picture agree on bad bytes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UnicodeText {
public:
    static constexpr char32_t kReplacement = 0xFFFD;

    // The code points of `utf8`, replacing the contents of `out` (its
    // capacity is reused, so a warmed-up caller allocates nothing).
    static void decode(std::string_view utf8, std::vector<char32_t>& out);

    // The text with each ill-formed subsequence replaced by U+FFFD.
    static std::string toValidUtf8(std::string_view bytes);

    // Simple per-code-point lower-casing ("ÉTOILE_Noire" -> "étoile_noire").
    static std::string toLower(std::string_view utf8);

    // NFD, then drop every non-spacing mark (general category Mn), then NFC:
    // "Canción" -> "Cancion", "Ñandú" -> "Nandu". Spacing characters such as
    // U+00B4 ACUTE ACCENT are kept.
    static std::string removeDiacritics(std::string_view utf8);

    // Ordinal (byte for byte) search; an empty needle is always found.
    static bool contains(std::string_view haystack, std::string_view needle);
};

}  // namespace engine
