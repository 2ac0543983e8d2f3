#include "engine/JsonInput.h"

#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace engine {
namespace {

using json = nlohmann::json;

// Line and column (both from 1) of a byte offset in `text`.
std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The byte offset of the bracket that opens the first level beyond
// `maxDepth`. Only called once the parser has stopped there, so the text up
// to that point is valid JSON and brackets inside strings are all to skip.
std::size_t firstTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The library's message without its "[json.exception...] parse error at ...: " prefix.
std::string libraryMessage(const std::string& what) {
    const std::size_t bracket = what.find("] ");
    std::string text = bracket == std::string::npos ? what : what.substr(bracket + 2);
    if (text.rfind("parse error", 0) == 0)
        if (const std::size_t colon = text.find(": "); colon != std::string::npos) text = text.substr(colon + 2);
    return text;
}

// Builds the value the way the library's own reader does (a stack of the
// containers being filled, no recursion), but refuses to open a level deeper
// than the bound and records where the text went wrong instead of throwing.
class BoundedBuilder {
public:
    // With `build` false only the nesting is followed and nothing is kept.
    BoundedBuilder(json& root, int maxDepth, bool build) : root_(root), maxDepth_(maxDepth), build_(build) {}

    bool null() { return put(nullptr); }
    bool boolean(bool b) { return put(b); }
    bool number_integer(json::number_integer_t n) { return put(n); }
    bool number_unsigned(json::number_unsigned_t n) { return put(n); }
    bool number_float(json::number_float_t x, const json::string_t&) { return put(x); }
    bool string(json::string_t& s) { return put(std::move(s)); }
    bool binary(json::binary_t& b) { return put(json::binary(std::move(b))); }
    bool start_object(std::size_t) { return open(json::value_t::object); }
    bool start_array(std::size_t) { return open(json::value_t::array); }
    // A key given twice in one object would keep only its last value,
    // silently: the text is refused instead.
    bool key(json::string_t& k) {
        if (!build_) return true;
        if (open_.back()->contains(k)) {
            duplicateKey_ = std::move(k);
            return false;
        }
        member_ = &(*open_.back())[k];
        return true;
    }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool parse_error(std::size_t position, const std::string& token, const json::exception& e) {
        errorPosition_ = position;
        errorToken_ = token;
        errorId_ = e.id;
        errorText_ = libraryMessage(e.what());
        return false;
    }

    bool tooDeep() const { return tooDeep_; }
    const std::optional<std::string>& duplicateKey() const { return duplicateKey_; }
    std::size_t errorPosition() const { return errorPosition_; }
    const std::string& errorToken() const { return errorToken_; }
    int errorId() const { return errorId_; }
    const std::string& errorText() const { return errorText_; }

private:
    json* place(json&& v) {
        if (!build_) return &root_;
        if (open_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        json* parent = open_.back();
        if (parent->is_array()) {
            parent->emplace_back(std::move(v));
            return &parent->back();
        }
        *member_ = std::move(v);
        return member_;
    }
    template <class T>
    bool put(T&& v) {
        place(json(std::forward<T>(v)));
        return true;
    }
    bool open(json::value_t type) {
        if (static_cast<int>(open_.size()) >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        open_.push_back(place(json(type)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    json& root_;
    int maxDepth_;
    bool build_;
    std::vector<json*> open_;  // containers being filled, outermost first
    json* member_ = nullptr;   // the object member the next value goes to
    bool tooDeep_ = false;
    std::optional<std::string> duplicateKey_;
    std::size_t errorPosition_ = 0;
    std::string errorToken_;
    int errorId_ = 0;
    std::string errorText_;
};

// Where a duplicated key is given the second time, as near as a scan of the
// text finds it (the parser does not tell): the second `"key":` in the text.
std::size_t secondKeyOffset(std::string_view text, const std::string& key) {
    const std::string quoted = json(key).dump();
    int seen = 0;
    for (std::size_t at = text.find(quoted); at != std::string_view::npos; at = text.find(quoted, at + 1)) {
        std::size_t next = at + quoted.size();
        while (next < text.size() && (text[next] == ' ' || text[next] == '\t' || text[next] == '\n' || text[next] == '\r'))
            ++next;
        if (next < text.size() && text[next] == ':' && ++seen == 2) return at;
    }
    return 0;
}

// The library's id for a number too large for a double.
constexpr int kNumberOverflow = 406;

JsonInput readJson(std::string_view text, int maxDepth, bool build) {
    JsonInput out;
    BoundedBuilder builder(out.value, maxDepth, build);
    bool read = false;
    try {
        read = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        // Not expected (the builder turns errors into a result), kept so that
        // no input can make this throw.
        out.error = "JSON error: " + libraryMessage(e.what());
    }
    if (read) return out;
    out.value = json(json::value_t::discarded);
    std::size_t at = 0;
    if (builder.tooDeep()) {
        at = firstTooDeep(text, maxDepth);
        out.error = "values nested deeper than " + std::to_string(maxDepth) + " levels";
    } else if (builder.duplicateKey()) {
        at = secondKeyOffset(text, *builder.duplicateKey());
        out.error = "the key \"" + *builder.duplicateKey() + "\" is given twice in one object";
    } else if (builder.errorId() == kNumberOverflow) {
        // Point at the number itself rather than past it.
        const std::size_t end = builder.errorPosition();
        at = end >= builder.errorToken().size() ? end - builder.errorToken().size() : 0;
        out.error = "a number beyond the range of a double: " + builder.errorToken();
    } else if (out.error.empty()) {
        at = builder.errorPosition() == 0 ? 0 : builder.errorPosition() - 1;
        out.error = "JSON syntax error: " + builder.errorText();
    }
    std::tie(out.line, out.column) = lineColumn(text, at);
    return out;
}

}  // namespace

JsonInput parseJsonInput(std::string_view text, int maxDepth) { return readJson(text, maxDepth, true); }

JsonInput checkJsonInput(std::string_view text, int maxDepth) { return readJson(text, maxDepth, false); }

}  // namespace engine
