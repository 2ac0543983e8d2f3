// Unicode helpers on UTF-8 text for matching names and labels: lower-casing,
// accent removal and ordinal search. Called by components that compare text
// read from labels, scenes or the user with known names.
//
// Invalid UTF-8 never throws or crashes: before toLower and removeDiacritics
// transform the text, every byte that does not begin a well-formed sequence
// (utf8proc_iterate reports UTF8PROC_ERROR_INVALIDUTF8 for it: stray
// continuation bytes, truncated or overlong sequences, surrogates, values past
// U+10FFFF) is replaced by one U+FFFD, so the result is always valid UTF-8 and
// the valid parts are transformed as usual. contains() compares bytes and needs
// no such step.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class UnicodeText {
public:
    // Simple per-code-point lower-casing ("MORVENA_Étoile" -> "morvena_étoile").
    static std::string toLower(std::string_view utf8);

    // NFD, then drop every non-spacing mark (general category Mn), then NFC:
    // "Tirrósa" -> "Tirrosa", "Ñandú" -> "Nandu". Spacing characters such as
    // U+00B4 ACUTE ACCENT are kept.
    static std::string removeDiacritics(std::string_view utf8);

    // Ordinal (byte for byte) search; an empty needle is always found.
    static bool contains(std::string_view haystack, std::string_view needle);

    // The text with each invalid byte replaced by U+FFFD.
    static std::string toValidUtf8(std::string_view bytes);
};

}  // namespace engine
