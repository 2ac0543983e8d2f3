// A value as a field, an operation argument, a clip event and the runner's
// get/set carry it: null, true or false, an integer, a real number, a text,
// a list, or an object of named values (kept sorted by name). The engine's
// own type, with no text form built in: the scene reader, the runner and the
// log writer turn JSON text into values and back at their edge
// (engine/ValueJson.h), so the headers components include stay light.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type : std::uint8_t { Null, Boolean, Integer, Real, String, Array, Object };
    using Array = std::vector<Value>;
    using Object = std::map<std::string, Value, std::less<>>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : data_(b) {}
    // Integers keep their exact value: a signed 64-bit one, or an unsigned
    // one beyond its range (as JSON text may write).
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T i) {
        if (std::is_unsigned_v<T> && static_cast<std::uint64_t>(i) > static_cast<std::uint64_t>(INT64_MAX))
            data_ = static_cast<std::uint64_t>(i);
        else
            data_ = static_cast<std::int64_t>(i);
    }
    Value(double d) : data_(d) {}
    Value(float f) : data_(static_cast<double>(f)) {}
    Value(std::string s) : data_(std::move(s)) {}
    Value(std::string_view s) : data_(std::string(s)) {}
    Value(const char* s) : data_(std::string(s)) {}
    Value(Array items) : data_(std::move(items)) {}
    Value(Object members) : data_(std::move(members)) {}

    static Value array(std::initializer_list<Value> items = {}) { return Value(Array(items)); }
    static Value object(std::initializer_list<std::pair<const std::string, Value>> members = {}) {
        return Value(Object(members));
    }

    Type type() const;
    bool isNull() const { return data_.index() == 0; }
    bool isBoolean() const { return std::holds_alternative<bool>(data_); }
    bool isInteger() const { return std::holds_alternative<std::int64_t>(data_) || std::holds_alternative<std::uint64_t>(data_); }
    bool isReal() const { return std::holds_alternative<double>(data_); }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isString() const { return std::holds_alternative<std::string>(data_); }
    bool isArray() const { return std::holds_alternative<Array>(data_); }
    bool isObject() const { return std::holds_alternative<Object>(data_); }

    // Each accessor wants a value of its type (std::bad_variant_access otherwise).
    bool boolean() const { return std::get<bool>(data_); }
    const std::string& string() const { return std::get<std::string>(data_); }
    const Array& items() const { return std::get<Array>(data_); }
    Array& items() { return std::get<Array>(data_); }
    const Object& members() const { return std::get<Object>(data_); }
    Object& members() { return std::get<Object>(data_); }

    // The integer when it is one that T holds; nullopt for any other value.
    template <class T>
    std::optional<T> integer() const {
        if (auto* i = std::get_if<std::int64_t>(&data_)) {
            if (std::in_range<T>(*i)) return static_cast<T>(*i);
        } else if (auto* u = std::get_if<std::uint64_t>(&data_)) {
            if (std::in_range<T>(*u)) return static_cast<T>(*u);
        }
        return std::nullopt;
    }
    // The uint64 form of an integer beyond the signed range, for the writers.
    const std::uint64_t* bigUnsigned() const { return std::get_if<std::uint64_t>(&data_); }
    // An integer or a real as a double; 0 for anything else.
    double number() const;

    // The items of a list or the members of an object; 0 for anything else.
    std::size_t size() const;
    // The item of a list at `index` (which must be below size()).
    const Value& operator[](std::size_t index) const { return items()[index]; }
    // The member `name` of an object; nullptr when there is none or this is no object.
    const Value* find(std::string_view name) const;
    // Sets member `name` (a null value becomes an object first).
    void set(std::string name, Value value);
    // Appends an item (a null value becomes a list first).
    void push_back(Value item);

    // Numbers compare by value whatever their kind (2 == 2.0), as in JSON.
    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> data_;
};

// The value as compact JSON text ("[1,2.5,\"a\"]").
std::string jsonText(const Value& v);
// Short text of a value for error messages: its JSON text, cut at 60 characters.
std::string describe(const Value& v);

}  // namespace engine
