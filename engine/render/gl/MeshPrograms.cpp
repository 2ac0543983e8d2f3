/*
 * Turns a MeshVariant into a linked GL program and keeps it for later draws. get looks up the
 * variant's key first; on a miss it joins the shared head, the variant's defines and the mesh
 * shader text, builds the program, sets its fixed bindings and stores its uniform locations. A GL
 * context must be current when get is called.
 */
#include "engine/render/gl/MeshPrograms.h"

#include <GLES3/gl3.h>

#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

// The flags take bits 0 to 5 and the light counts start at bits 8, 12 and 16, so counts up to 15
// cannot run into one another. Lit with one directional and two point lights gives 1 + 256 + 8192
// = 8449.
std::uint32_t MeshVariant::key() const {
    return static_cast<std::uint32_t>(lit) | static_cast<std::uint32_t>(textured) << 1 |
           static_cast<std::uint32_t>(vertexColors) << 2 | static_cast<std::uint32_t>(blend) << 3 |
           static_cast<std::uint32_t>(discards) << 4 | static_cast<std::uint32_t>(mask) << 5 |
           static_cast<std::uint32_t>(directional) << 8 | static_cast<std::uint32_t>(points) << 12 |
           static_cast<std::uint32_t>(spots) << 16;
}

std::string MeshVariant::defines() const {
    std::string d;
    if (lit) d += "#define LIT\n";
    if (textured) d += "#define TEXTURED\n";
    if (vertexColors) d += "#define VERTEX_COLORS\n";
    if (blend) d += "#define BLEND\n";
    if (discards) d += "#define DISCARDS\n";
    if (mask) d += "#define MASK\n";
    d += "#define DIRECTIONAL " + std::to_string(directional) + "\n";
    d += "#define POINTS " + std::to_string(points) + "\n";
    d += "#define SPOTS " + std::to_string(spots) + "\n";
    return d;
}

MeshProgram* MeshPrograms::get(const MeshVariant& variant, std::string& error) {
    const std::uint32_t key = variant.key();
    if (auto it = programs_.find(key); it != programs_.end()) return it->second.get();
    const std::string head = std::string("#version 300 es\nprecision highp float;\n") + shaders::kFrameBlock;
    const std::string vertex = head + shaders::kMeshVertex;
    const std::string fragment = head + variant.defines() + shaders::kMeshFragment;
    auto built = std::make_unique<MeshProgram>();
    // A failed build is not stored, so the next request for the variant tries again.
    if (!built->program.build(vertex.c_str(), fragment.c_str(), error)) return nullptr;
    const unsigned id = built->program.id();
    glUniformBlockBinding(id, glGetUniformBlockIndex(id, "Frame"), kFrameBinding);
    // glUniform1i writes to the program in use, so the program is bound first, and it stays bound
    // on return.
    glUseProgram(id);
    glUniform1i(glGetUniformLocation(id, "uTexture"), 0);
    GlProgram& p = built->program;
    built->model = p.uniform("uModel");
    built->normalMatrix = p.uniform("uNormalMatrix");
    built->color = p.uniform("uColor");
    built->base = p.uniform("uBase");
    built->emissive = p.uniform("uEmissive");
    built->cutoff = p.uniform("uCutoff");
    return programs_.emplace(key, std::move(built)).first->second.get();
}

}  // namespace engine::gl
