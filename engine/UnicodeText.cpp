#include "engine/UnicodeText.h"

#include <utf8proc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace engine {

namespace {

using Byte = utf8proc_uint8_t;

// How many bytes at `s` form the maximal ill-formed subsequence: the longest
// prefix that a well-formed sequence could still begin with, at least one.
std::size_t illFormedLength(const Byte* s, std::size_t size) {
    const Byte lead = s[0];
    if (lead < 0xC2 || lead > 0xF4) return 1;  // not a lead byte of any well-formed sequence
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    std::size_t prefix = 1;
    while (prefix < length && prefix < size) {
        // Complete one byte more with continuation bytes and let utf8proc judge:
        // 0x80 completes every prefix that is still well formed.
        Byte probe[4];
        std::memcpy(probe, s, prefix + 1);
        std::fill(probe + prefix + 1, probe + length, Byte{0x80});
        utf8proc_int32_t ignored = -1;
        if (utf8proc_iterate(probe, static_cast<utf8proc_ssize_t>(length), &ignored) !=
            static_cast<utf8proc_ssize_t>(length))
            break;
        ++prefix;
    }
    return prefix;
}

// Calls visit(codePoint) for each code point of `utf8`, U+FFFD for each
// maximal ill-formed subsequence.
template <typename Visit>
void forEachCodePoint(std::string_view utf8, Visit visit) {
    const auto* bytes = reinterpret_cast<const Byte*>(utf8.data());
    const std::size_t size = utf8.size();
    std::size_t i = 0;
    while (i < size) {
        if (bytes[i] < 0x80) {  // ASCII needs no library call
            visit(static_cast<char32_t>(bytes[i++]));
            continue;
        }
        utf8proc_int32_t codePoint = -1;
        const utf8proc_ssize_t length =
            utf8proc_iterate(bytes + i, static_cast<utf8proc_ssize_t>(size - i), &codePoint);
        if (length > 0 && codePoint >= 0) {
            visit(static_cast<char32_t>(codePoint));
            i += static_cast<std::size_t>(length);
        } else {
            visit(UnicodeText::kReplacement);
            i += illFormedLength(bytes + i, size - i);
        }
    }
}

void appendCodePoint(std::string& out, char32_t codePoint) {
    Byte buffer[4];
    const utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(codePoint), buffer);
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(length));
}

// utf8proc_map on valid UTF-8; nullptr result only when memory runs out.
std::string mapOrKeep(const std::string& valid, int options) {
    Byte* mapped = nullptr;
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const Byte*>(valid.data()),
                                                 static_cast<utf8proc_ssize_t>(valid.size()), &mapped,
                                                 static_cast<utf8proc_option_t>(options));
    std::unique_ptr<Byte, decltype(&std::free)> owner(mapped, &std::free);
    if (length < 0 || !mapped) return valid;  // cannot happen on valid input but out of memory
    return std::string(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
}

}  // namespace

void UnicodeText::decode(std::string_view utf8, std::vector<char32_t>& out) {
    out.clear();
    forEachCodePoint(utf8, [&out](char32_t c) { out.push_back(c); });
}

std::string UnicodeText::toValidUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    forEachCodePoint(bytes, [&out](char32_t c) { appendCodePoint(out, c); });
    return out;
}

std::string UnicodeText::toLower(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    forEachCodePoint(utf8, [&out](char32_t c) {
        appendCodePoint(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
    });
    return out;
}

std::string UnicodeText::removeDiacritics(std::string_view utf8) {
    const std::string decomposed = mapOrKeep(toValidUtf8(utf8), UTF8PROC_STABLE | UTF8PROC_DECOMPOSE);
    std::string withoutMarks;
    withoutMarks.reserve(decomposed.size());
    forEachCodePoint(decomposed, [&withoutMarks](char32_t c) {
        if (utf8proc_category(static_cast<utf8proc_int32_t>(c)) != UTF8PROC_CATEGORY_MN)
            appendCodePoint(withoutMarks, c);
    });
    return mapOrKeep(withoutMarks, UTF8PROC_STABLE | UTF8PROC_COMPOSE);
}

bool UnicodeText::contains(std::string_view haystack, std::string_view needle) {
    return haystack.find(needle) != std::string_view::npos;
}

}  // namespace engine
