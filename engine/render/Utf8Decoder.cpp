/*
 * Decodes UTF-8 in one forward pass: the lead byte gives the sequence length and first bits, and
 * each continuation byte adds six more. Malformed input never stops decoding; it yields
 * replacement characters instead.
 */
#include "engine/render/Utf8Decoder.h"

namespace engine {

void Utf8Decoder::decode(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        int length = 0;
        char32_t value = 0, minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        }
        // A stray continuation byte leaves length at 0 and fails here. The size check comes before
        // the loop, so a sequence cut off by the end is not read past it.
        bool valid = length != 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            unsigned char next = bytes[i + k];
            if ((next & 0xC0) != 0x80) valid = false;
            else value = (value << 6) | (next & 0x3F);
        }
        // Rejects overlong forms, surrogates and values beyond Unicode. C0 AF decodes to 0x2F,
        // below the two-byte minimum 0x80, so it becomes two replacements.
        valid = valid && value >= minimum && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (valid) {
            out.push_back(value);
            i += length;
        } else {
            // One replacement per bad byte, then resynchronise on the next byte.
            out.push_back(kReplacementCharacter);
            ++i;
        }
    }
}

}  // namespace engine
