// An audio clip asset: a name, a length in seconds and the sound file it
// plays. Scene files declare them under "assets.audio"; audio sources refer
// to them by name. The loader checks the file and reads its length; the
// mixer decodes it when sound is wanted. A clip without a file keeps time
// and is silent.
#pragma once

#include <string>

#include "engine/AssetCodecs.h"

namespace engine {

struct AudioClip {
    std::string name;
    float length = 0;       // seconds
    std::string file;       // the sound file, "" for none
    std::string fileError;  // why the file cannot be played; "" when it can
};

// Audio clips are registered under the asset kind "audio". A clip whose file
// cannot be played is an error at every field that names it.
template <>
struct ValueCodec<const AudioClip*> {
    static const AudioClip* read(const Value& v, const ValueContext& ctx) {
        const AudioClip* clip = AssetPointerCodec<AudioClip>::read(v, ctx, kind);
        if (clip && !clip->fileError.empty())
            throw ValueError("audio clip '" + clip->name + "' cannot be played: " + clip->fileError);
        return clip;
    }
    static Value write(const AudioClip* c) { return AssetPointerCodec<AudioClip>::write(c); }
    static constexpr const char* kind = "audio";
};

}  // namespace engine
