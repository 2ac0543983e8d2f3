/*
 * Converts a material to and from a JSON object, handing the colour and the texture to their own
 * codecs.
 */
#include "engine/Material.h"

#include "engine/Texture.h"

namespace engine {

Material ValueCodec<Material>::read(const Value& v, const ValueContext& ctx) {
    if (!v.is_object()) throw ValueError("expected a material {\"color\": ..., \"mainTexture\": ...}, got " + describe(v));
    // Keys left out keep these defaults, so {} reads as plain white without a texture.
    Material m;
    for (auto it = v.begin(); it != v.end(); ++it) {
        try {
            if (it.key() == "color")
                m.color = ValueCodec<Color>::read(it.value(), ctx);
            else if (it.key() == "mainTexture")
                m.mainTexture = ValueCodec<const Texture*>::read(it.value(), ctx);
            else
                throw ValueError("unknown material setting (expected color or mainTexture)");
        } catch (const ValueError& e) {
            // Puts the key in front, so a failure inside a nested codec, or the unknown-setting
            // error above, names the setting it came from.
            throw ValueError(it.key() + ": " + e.what());
        }
    }
    return m;
}

Value ValueCodec<Material>::write(const Material& m) {
    return Value{{"color", ValueCodec<Color>::write(m.color)},
                 {"mainTexture", ValueCodec<const Texture*>::write(m.mainTexture)}};
}

}  // namespace engine
