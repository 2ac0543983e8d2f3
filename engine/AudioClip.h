// An audio clip asset: a name and a length in seconds. Scene files declare
// them under "assets.audio"; audio sources refer to them by name. No samples
// are decoded: on this platform playing a clip is timing only.
#pragma once

#include <string>

#include "engine/AssetCodecs.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;  // seconds
};

// Audio clips are registered under the asset kind "audio".
template <>
struct ValueCodec<const AudioClip*> {
    static const AudioClip* read(const Value& v, const ValueContext& ctx) {
        return AssetPointerCodec<AudioClip>::read(v, ctx, kind);
    }
    static Value write(const AudioClip* c) { return AssetPointerCodec<AudioClip>::write(c); }
    static constexpr const char* kind = "audio";
};

}  // namespace engine
