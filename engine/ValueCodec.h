// The codecs that turn field and argument values (engine/Value.h) into C++
// values and back. A codec is declared once per value type; every field,
// operation argument and runner `get`/`set` goes through it.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Object.h"
#include "engine/Value.h"

namespace engine {

// A value that does not fit its field or argument: wrong type, unknown path.
class ValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Resolves references (node paths, "PATH#Type", asset names) while reading values.
class ValueContext {
public:
    virtual ~ValueContext() = default;
    virtual Node* node(std::string_view path) const = 0;
    // Assets (clips, textures) by kind and name; nullptr if unknown.
    virtual const void* asset(std::string_view kind, std::string_view name) const {
        (void)kind;
        (void)name;
        return nullptr;
    }
};

// The component at `path`, written "PATH" (the first one that `accepts`)
// or "PATH#Type" (the first of that registered type or base that `accepts`);
// throws ValueError naming what is missing.
Component* findComponentByPath(const ValueContext& ctx, std::string_view path, bool (*accepts)(const Component&));

template <class T, class = void>
struct ValueCodec;  // read(const Value&, const ValueContext&) -> T, write(const T&) -> Value

template <>
struct ValueCodec<bool> {
    static bool read(const Value& v, const ValueContext&) {
        if (!v.isBoolean()) throw ValueError("expected true or false, got " + describe(v));
        return v.boolean();
    }
    static Value write(bool b) { return b; }
    static constexpr const char* kind = "boolean";
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static T read(const Value& v, const ValueContext&) {
        // Whole numbers only, and only those the field can hold: a value out
        // of its range would otherwise wrap round silently.
        if (v.isInteger()) {
            if (auto i = v.integer<T>()) return *i;
        } else if (v.isReal()) {
            const double d = v.number();
            // Compared as doubles before any conversion: converting an
            // out-of-range double to an integer is undefined.
            if (d == std::floor(d) && d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d <= static_cast<double>(std::numeric_limits<T>::max()) && std::fabs(d) < 9007199254740992.0)
                return static_cast<T>(d);
        } else {
            throw ValueError("expected an integer, got " + describe(v));
        }
        throw ValueError("expected an integer from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
                         std::to_string(std::numeric_limits<T>::max()) + ", got " + describe(v));
    }
    static Value write(T i) { return i; }
    static constexpr const char* kind = "integer";
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T read(const Value& v, const ValueContext&) {
        if (!v.isNumber()) throw ValueError("expected a number, got " + describe(v));
        return static_cast<T>(v.number());
    }
    static Value write(T f) { return f; }
    static constexpr const char* kind = "number";
};

template <class T>
struct ValueCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T read(const Value& v, const ValueContext&) {
        auto i = v.integer<std::underlying_type_t<T>>();
        if (!i) throw ValueError("expected an integer enumeration value, got " + describe(v));
        return static_cast<T>(*i);
    }
    static Value write(T e) { return static_cast<long long>(e); }
    static constexpr const char* kind = "integer";
};

template <>
struct ValueCodec<std::string> {
    static std::string read(const Value& v, const ValueContext&) {
        if (!v.isString()) throw ValueError("expected a text, got " + describe(v));
        return v.string();
    }
    static Value write(const std::string& s) { return s; }
    static constexpr const char* kind = "string";
};

template <>
struct ValueCodec<Vec2> {
    static Vec2 read(const Value& v, const ValueContext&);
    static Value write(Vec2 p) { return Value::array({p.x, p.y}); }
    static constexpr const char* kind = "vec2";
};

template <>
struct ValueCodec<Vec3> {
    static Vec3 read(const Value& v, const ValueContext&);
    static Value write(Vec3 p) { return Value::array({p.x, p.y, p.z}); }
    static constexpr const char* kind = "vec3";
};

// Three numbers are Euler angles in degrees; four are a quaternion x, y, z, w.
template <>
struct ValueCodec<Quat> {
    static Quat read(const Value& v, const ValueContext&);
    static Value write(Quat q) { return Value::array({q.x, q.y, q.z, q.w}); }
    static constexpr const char* kind = "rotation";
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct ValueCodec<Color> {
    static Color read(const Value& v, const ValueContext&);
    static Value write(Color c) { return Value::array({c.r, c.g, c.b, c.a}); }
    static constexpr const char* kind = "color";
};

// A node reference: its path, or null.
template <>
struct ValueCodec<Ref<Node>> {
    static Ref<Node> read(const Value& v, const ValueContext& ctx) {
        if (v.isNull()) return {};
        if (!v.isString()) throw ValueError("expected a node path, got " + describe(v));
        return ctx.node(v.string());
    }
    static Value write(const Ref<Node>& r) { return r ? Value(r->path()) : Value(nullptr); }
    static constexpr const char* kind = "node";
};

template <>
struct ValueCodec<Node*> {
    static Node* read(const Value& v, const ValueContext& ctx) { return ValueCodec<Ref<Node>>::read(v, ctx).get(); }
    static Value write(Node* n) { return n ? Value(n->path()) : Value(nullptr); }
    static constexpr const char* kind = "node";
};

// A component reference: "PATH" (the first component of the field's type on
// that node) or "PATH#Type", or null.
template <class T>
struct ValueCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Ref<T> read(const Value& v, const ValueContext& ctx) {
        if (v.isNull()) return {};
        if (!v.isString()) throw ValueError("expected a component path, got " + describe(v));
        Component* c = findComponentByPath(ctx, v.string(),
                                           [](const Component& x) { return dynamic_cast<const T*>(&x) != nullptr; });
        return static_cast<T*>(c);
    }
    static Value write(const Ref<T>& r) {
        return r ? Value(r->node().path() + "#" + r->typeName()) : Value(nullptr);
    }
    static constexpr const char* kind = "component";
};

template <class T>
struct ValueCodec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static T* read(const Value& v, const ValueContext& ctx) { return ValueCodec<Ref<T>>::read(v, ctx).get(); }
    static Value write(T* c) { return ValueCodec<Ref<T>>::write(Ref<T>(c)); }
    static constexpr const char* kind = "component";
};

// An optional value: null when it has none.
template <class T>
struct ValueCodec<std::optional<T>> {
    static std::optional<T> read(const Value& v, const ValueContext& ctx) {
        if (v.isNull()) return std::nullopt;
        return ValueCodec<T>::read(v, ctx);
    }
    static Value write(const std::optional<T>& o) { return o ? ValueCodec<T>::write(*o) : Value(nullptr); }
    static constexpr const char* kind = ValueCodec<T>::kind;
};

template <class T>
struct ValueCodec<std::vector<T>> {
    static std::vector<T> read(const Value& v, const ValueContext& ctx) {
        if (!v.isArray()) throw ValueError("expected a list, got " + describe(v));
        std::vector<T> out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            try {
                out.push_back(ValueCodec<T>::read(v[i], ctx));
            } catch (const ValueError& e) {
                throw ValueError("item " + std::to_string(i) + ": " + e.what());
            }
        }
        return out;
    }
    static Value write(const std::vector<T>& list) {
        Value::Array out;
        out.reserve(list.size());
        for (const T& t : list) out.push_back(ValueCodec<T>::write(t));
        return out;
    }
    static constexpr const char* kind = "list";
};

}  // namespace engine
