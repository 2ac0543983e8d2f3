/*
 * Turns loosely typed values into vectors, rotations, colours and component references. The
 * numeric readers share one helper that checks list length and element type before they index the
 * result, and bad input leaves as a ValueError quoting the value.
 */
#include "engine/ValueCodec.h"

#include <cstdio>

#include "engine/TypeRegistry.h"

namespace engine {
namespace {

// Both bounds are inclusive; `what` completes the error message.
std::vector<float> numbers(const Value& v, std::size_t min, std::size_t max, const char* what) {
    if (!v.isArray() || v.size() < min || v.size() > max)
        throw ValueError(std::string("expected ") + what + ", got " + describe(v));
    std::vector<float> out;
    for (const Value& x : v.items()) {
        if (!x.isNumber()) throw ValueError(std::string("expected ") + what + ", got " + describe(v));
        out.push_back(static_cast<float>(x.number()));
    }
    return out;
}

}  // namespace

Component* findComponentByPath(const ValueContext& ctx, std::string_view path, bool (*accepts)(const Component&)) {
    std::string_view typeName;
    if (auto hash = path.find('#'); hash != std::string_view::npos) {
        // The type is cut out before path is shortened, since afterwards hash + 1 would lie past
        // its end. "a/b#Light" gives "Light" and "a/b"; "a/b#" acts like a path without a type.
        typeName = path.substr(hash + 1);
        path = path.substr(0, hash);
    }
    Node* n = ctx.node(path);
    // An unresolved node yields nullptr; only a missing component throws.
    if (!n) return nullptr;
    if (Component* c = findComponentNamed(*n, typeName, accepts)) return c;
    throw ValueError("no component " + std::string(typeName.empty() ? "of the field's type" : typeName) + " on " +
                     std::string(path));
}

Vec2 ValueCodec<Vec2>::read(const Value& v, const ValueContext&) {
    auto n = numbers(v, 2, 2, "[x, y]");
    return {n[0], n[1]};
}

Vec3 ValueCodec<Vec3>::read(const Value& v, const ValueContext&) {
    auto n = numbers(v, 3, 3, "[x, y, z]");
    return {n[0], n[1], n[2]};
}

Quat ValueCodec<Quat>::read(const Value& v, const ValueContext&) {
    auto n = numbers(v, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    if (n.size() == 3) return Quat::euler(n[0], n[1], n[2]);
    // Normalizing lets the four numbers be given at any non-zero scale.
    return Quat{n[0], n[1], n[2], n[3]}.normalized();
}

Color ValueCodec<Color>::read(const Value& v, const ValueContext&) {
    if (v.isString()) {
        const std::string& s = v.string();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int got = 0;
        if (s.size() == 7 && s[0] == '#') got = std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b);
        // Four conversions less one make 3, so both lengths share the check below. "#ff000080"
        // gives alpha 128 / 255, about 0.5.
        if (s.size() == 9 && s[0] == '#') got = std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) - 1;
        if (got != 3) throw ValueError("expected a colour \"#rrggbb\", got " + describe(v));
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    auto n = numbers(v, 3, 4, "a colour [r, g, b] or [r, g, b, a]");
    // List components are taken as given, without clamping; a missing alpha means opaque.
    return {n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
}

}  // namespace engine
