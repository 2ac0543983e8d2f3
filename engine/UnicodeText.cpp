#include "engine/UnicodeText.h"

#include <utf8proc.h>

#include <cstdlib>
#include <memory>

namespace engine {

namespace {

constexpr utf8proc_int32_t kReplacementCharacter = 0xFFFD;

void appendCodePoint(std::string& out, utf8proc_int32_t codePoint) {
    utf8proc_uint8_t buffer[4];
    utf8proc_ssize_t length = utf8proc_encode_char(codePoint, buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// Calls visit(codePoint) for each code point, U+FFFD for each invalid byte.
template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit visit) {
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    std::size_t i = 0;
    while (i < utf8.size()) {
        utf8proc_int32_t codePoint = -1;
        utf8proc_ssize_t length =
            utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(utf8.size() - i), &codePoint);
        if (length <= 0 || codePoint < 0) {
            visit(kReplacementCharacter);
            ++i;
        } else {
            visit(codePoint);
            i += static_cast<std::size_t>(length);
        }
    }
}

// utf8proc_map on valid UTF-8; nullptr result only when memory runs out.
std::string mapOrKeep(const std::string& valid, int options) {
    utf8proc_uint8_t* mapped = nullptr;
    utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                           static_cast<utf8proc_ssize_t>(valid.size()), &mapped,
                                           static_cast<utf8proc_option_t>(options));
    std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owner(mapped, &std::free);
    if (length < 0 || !mapped) return valid;  // cannot happen on valid input but out of memory
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

}  // namespace

std::string UnicodeText::toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    forEachCodePoint(bytes, [&out](utf8proc_int32_t c) { appendCodePoint(out, c); });
    return out;
}

std::string UnicodeText::toLower(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&out](utf8proc_int32_t c) { appendCodePoint(out, utf8proc_tolower(c)); });
    return out;
}

std::string UnicodeText::removeDiacritics(std::string_view utf8) {
    std::string decomposed = mapOrKeep(toValidUtf8(utf8), UTF8PROC_STABLE | UTF8PROC_DECOMPOSE);
    std::string withoutMarks;
    withoutMarks.reserve(decomposed.size());
    forEachCodePoint(decomposed, [&withoutMarks](utf8proc_int32_t c) {
        if (utf8proc_category(c) != UTF8PROC_CATEGORY_MN) appendCodePoint(withoutMarks, c);
    });
    return mapOrKeep(withoutMarks, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

bool UnicodeText::contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace engine
