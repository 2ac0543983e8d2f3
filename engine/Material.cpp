#include "engine/Material.h"

#include "engine/Texture.h"

namespace engine {

Material ValueCodec<Material>::read(const Value& v, const ValueContext& ctx) {
    if (!v.isObject()) throw ValueError("expected a material {\"color\": ..., \"mainTexture\": ...}, got " + describe(v));
    Material m;
    for (const auto& [name, setting] : v.members()) {
        try {
            if (name == "color")
                m.color = ValueCodec<Color>::read(setting, ctx);
            else if (name == "mainTexture")
                m.mainTexture = ValueCodec<const Texture*>::read(setting, ctx);
            else
                throw ValueError("unknown material setting (expected color or mainTexture)");
        } catch (const ValueError& e) {
            throw ValueError(name + ": " + e.what());
        }
    }
    return m;
}

Value ValueCodec<Material>::write(const Material& m) {
    return Value::object({{"color", ValueCodec<Color>::write(m.color)},
                          {"mainTexture", ValueCodec<const Texture*>::write(m.mainTexture)}});
}

}  // namespace engine
