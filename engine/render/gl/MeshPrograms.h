// The mesh programs, one per variant of the mesh shader (GlShaders.h):
// built the first time a draw needs that variant and kept, with their
// uniform locations looked up once. A variant is what a draw's surface needs
// (lighting, a picture, vertex colours, how alpha is taken) and how many
// lights of each type the frame has, so no fragment runs code it does not use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/gl/GlProgram.h"

namespace engine::gl {

struct MeshVariant {
    bool lit = true;
    bool textured = false;
    bool vertexColors = false;
    bool blend = false;     // alpha from the surface (glTF BLEND), not only the renderer colour
    bool discards = false;  // drops see-through fragments (masked or see-through-textured solids)
    bool mask = false;      // with discards: drops fragments under the alpha cutoff
    int directional = 0, points = 0, spots = 0;  // lights of each type, at most 8 together

    std::uint32_t key() const;
    // The defines that select this variant in the shader source.
    std::string defines() const;
};

struct MeshProgram {
    GlProgram program;
    int model = -1, normalMatrix = -1, color = -1, base = -1, emissive = -1, cutoff = -1;
};

class MeshPrograms {
public:
    // The frame block's binding point, shared by every program that reads it.
    static constexpr unsigned kFrameBinding = 0;

    // The variant's program, built on first use; null (with the compiler's
    // log in `error`) when it does not build.
    MeshProgram* get(const MeshVariant& variant, std::string& error);
    void clear() { programs_.clear(); }

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<MeshProgram>> programs_;
};

}  // namespace engine::gl
