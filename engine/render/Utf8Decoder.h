// Turns UTF-8 bytes into code points for text drawing. Bytes that do not
// form a valid sequence (stray continuation bytes, truncated or overlong
// sequences, surrogates, values above U+10FFFF) each become U+FFFD.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

constexpr char32_t kReplacementCharacter = 0xFFFD;

class Utf8Decoder {
public:
    // Replaces the contents of `out`; its capacity is reused.
    static void decode(std::string_view text, std::vector<char32_t>& out);
};

}  // namespace engine
