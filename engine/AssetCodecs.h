// Codecs for fields that refer to a shared asset by name ("clip", "audio",
// "texture"). A scene writes the asset's name or null; an unknown name is a
// load error. The asset headers (AudioClip.h, Texture.h) and this one give
// each asset pointer type its codec, so any component can hold such a field.
#pragma once

#include <string>

#include "engine/AnimationClip.h"
#include "engine/ValueCodec.h"

namespace engine {

// Reads and writes `const T*` through the asset kind `Kind`.
template <class T>
struct AssetPointerCodec {
    static const T* read(const Value& v, const ValueContext& ctx, const char* kind) {
        if (v.isNull()) return nullptr;
        if (!v.isString()) throw ValueError(std::string("expected the name of a ") + kind + ", got " + describe(v));
        const std::string& name = v.string();
        const void* asset = ctx.asset(kind, name);
        if (!asset) throw ValueError(std::string("no ") + kind + " named '" + name + "'");
        return static_cast<const T*>(asset);
    }
    static Value write(const T* asset) { return asset ? Value(asset->name) : Value(nullptr); }
};

// Animation clips are registered under the asset kind "clip".
template <>
struct ValueCodec<const AnimationClip*> {
    static const AnimationClip* read(const Value& v, const ValueContext& ctx) {
        return AssetPointerCodec<AnimationClip>::read(v, ctx, kind);
    }
    static Value write(const AnimationClip* c) { return AssetPointerCodec<AnimationClip>::write(c); }
    static constexpr const char* kind = "clip";
};

}  // namespace engine
