/*
 * Turns a queue of mesh draws into GL calls. add() queues, and draw() first writes the view and
 * lights to a uniform buffer, then walks the queue: gpuMesh() supplies the buffers, the surface
 * style and the light counts pick the shader variant, and GL state is tracked in locals so that
 * only changes are sent. init() has to succeed before draw(), because it makes that buffer. draw()
 * leaves the queue as it was, so clear() must run before the next frame's draws are added.
 */
#include "engine/render/gl/MeshPass.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl/TextureStore.h"

namespace engine::gl {
namespace {

// sRGB to linear for one channel, clamped first so that pow never sees a value outside 0 to 1. For
// example 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214.
float toLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Color linear(Color c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a}; }

}  // namespace

// GL objects of one mesh, with one Part for each primitive in the same order, so a draw's
// primitive index also indexes parts. It owns its GL names and has to stay behind its unique_ptr:
// a copy would delete the same names twice.
struct MeshPass::GpuMesh {
    struct Part {
        unsigned vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool hasColors = false;
    };
    std::vector<Part> parts;
    ~GpuMesh() {
        for (Part& p : parts) {
            glDeleteVertexArrays(1, &p.vao);
            glDeleteBuffers(1, &p.vbo);
            glDeleteBuffers(1, &p.ibo);
        }
    }
};

// The frame block of the mesh shaders (std140), filled once a frame.
struct MeshPass::FrameBlock {
    // Only 16-byte units are used because std140 gives each array element 16 bytes; a float[3]
    // here would shift everything after it. The w of lightPosition carries the range, and
    // lightSpot holds the outer and inner cosines. The order must match the block in the shader.
    float viewProj[16];
    float eye[4];
    float ambient[4];
    float lightPosition[SceneLights::kMax][4];
    float lightDirection[SceneLights::kMax][4];
    float lightColor[SceneLights::kMax][4];
    float lightSpot[SceneLights::kMax][4];
};

// Defined here, where GpuMesh is complete: the header only declares it, and the map of unique_ptr
// needs its destructor.
MeshPass::MeshPass() = default;

MeshPass::~MeshPass() {
    meshes_.clear();
    if (frameUbo_) glDeleteBuffers(1, &frameUbo_);
}

bool MeshPass::init(std::string& error) {
    // The programs are built as draws need them; this one only probes the driver.
    MeshVariant probe;
    // A lit variant with one light makes the probe compile lighting code too. The program stays
    // cached, so a draw that needs this same variant reuses it.
    probe.directional = 1;
    if (!programs_.get(probe, error)) return false;
    glGenBuffers(1, &frameUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    // Storage is allocated once without data; fillFrameBlock() rewrites the contents at each
    // draw().
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, MeshPrograms::kFrameBinding, frameUbo_);
    return true;
}

// The mesh is shared with the queue, but style.texture is a plain pointer, so that image must stay
// valid until the draw has run.
void MeshPass::add(const std::shared_ptr<const MeshData>& mesh, std::size_t primitive, const Matrix4& model,
                   const SurfaceStyle& style) {
    pending_.push_back({mesh, primitive, model, style});
}

// Uploads all primitives of a mesh at its first use and afterwards returns the cached buffers. The
// key is the mesh's address, so later changes to its data would not reach the GPU.
MeshPass::GpuMesh& MeshPass::gpuMesh(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return *it->second;
    auto gpu = std::make_unique<GpuMesh>();
    for (const MeshPrimitive& p : mesh->primitives) {
        GpuMesh::Part part;
        // Interleaved: position 3, normal 3, uv 2, colour 4.
        std::vector<float> v;
        v.reserve(p.positions.size() * 12);
        for (std::size_t i = 0; i < p.positions.size(); ++i) {
            // Needs a normal for each position. Texture coordinates and colours may be empty, but
            // if present they must be as long as the positions.
            const Vec3 a = p.positions[i], n = p.normals[i];
            const Vec2 t = p.uvs.empty() ? Vec2{} : p.uvs[i];
            const Color c = p.colors.empty() ? Color{} : p.colors[i];
            v.insert(v.end(), {a.x, a.y, a.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
        }
        glGenVertexArrays(1, &part.vao);
        glBindVertexArray(part.vao);
        glGenBuffers(1, &part.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, part.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        // 12 floats make a stride of 48 bytes, and the float offsets 0, 3, 6 and 8 become bytes 0,
        // 12, 24 and 32.
        const GLsizei stride = 12 * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
        for (int a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsets[a] * sizeof(float)));
        }
        glGenBuffers(1, &part.ibo);
        // The index buffer binding is part of the vertex array's state, so it is bound while the
        // array is, and the array is unbound before anything else can replace it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)),
                     p.indices.data(), GL_STATIC_DRAW);
        part.count = static_cast<GLsizei>(p.indices.size());
        part.hasColors = !p.colors.empty();
        glBindVertexArray(0);
        gpu->parts.push_back(part);
    }
    // Holding the mesh keeps its address from being reused by another mesh, which would otherwise
    // find these buffers under its key.
    heldMeshes_.push_back(mesh);
    return *meshes_.emplace(mesh.get(), std::move(gpu)).first->second;
}

// The lights in the frame block: the first kMax found, grouped directional,
// point, spot, as the mesh shader's loops take them; in linear light.
void MeshPass::fillFrameBlock(const Matrix4& viewProjection, Vec3 eye, const SceneLights& lights) {
    FrameBlock block{};
    std::copy(viewProjection.m.begin(), viewProjection.m.end(), block.viewProj);
    const auto put = [](float (&to)[4], float a, float b, float c, float d) {
        to[0] = a;
        to[1] = b;
        to[2] = c;
        to[3] = d;
    };
    put(block.eye, eye.x, eye.y, eye.z, 1);
    put(block.ambient, lights.ambient.r, lights.ambient.g, lights.ambient.b, 1);
    // The cut comes before the grouping: lights past kMax in the list are dropped whatever their
    // type.
    const int count = std::min<int>(SceneLights::kMax, static_cast<int>(lights.lights.size()));
    const auto group = [](int type) { return type == 1 ? 0 : type == 0 ? 2 : 1; };  // directional, point, spot
    int slot = 0;
    int counts[3] = {0, 0, 0};
    // One pass per group fills consecutive slots. Types 0, 2, 1 in the list are stored as 1, 2, 0
    // with counts {1, 1, 1}, and the spots start at slot counts[0] + counts[1].
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < count; ++i) {
            const SceneLights::Light& l = lights.lights[i];
            if (group(l.type) != g) continue;
            const Color lc = linear(l.color);
            // Half the cone angle, since the cosines are measured from the axis. An angle of 60
            // gives 30 degrees: cos 30 = 0.866 at the edge and cos 24 = 0.914 at 0.8 of it.
            const float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad;
            const Vec3 d = l.direction.normalized();
            put(block.lightPosition[slot], l.position.x, l.position.y, l.position.z, std::max(1e-3f, l.range));
            put(block.lightDirection[slot], d.x, d.y, d.z, 0);
            put(block.lightColor[slot], lc.r * l.intensity, lc.g * l.intensity, lc.b * l.intensity, 1);
            put(block.lightSpot[slot], std::cos(half), std::cos(half * 0.8f), 0, 0);
            ++slot;
            ++counts[g];
        }
    // draw() builds its variants from these counts, so the block must be filled before a variant
    // is chosen.
    lightCounts_ = {counts[0], counts[1], counts[2]};
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &block);
    glBindBufferBase(GL_UNIFORM_BUFFER, MeshPrograms::kFrameBinding, frameUbo_);
}

void MeshPass::draw(const Matrix4& viewProjection, Vec3 eye, const SceneLights& lights, TextureStore& textures,
                    std::string& error) {
    fillFrameBlock(viewProjection, eye, lights);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    // Alpha has its own source factor of one, so that drawing over an opaque pixel keeps it
    // opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const MeshProgram* current = nullptr;
    // -1 and ~0u match no real state, so the first draw sets these. Blending starts at 1 because
    // it was just enabled.
    int cull = -1, depthWrites = -1, blending = 1;
    unsigned boundTexture = ~0u, boundSampler = 0;
    for (const PendingDraw& d : pending_) {
        const GpuMesh::Part& part = gpuMesh(d.mesh).parts[d.primitive];
        const SurfaceStyle& style = d.style;
        const Image* picture = style.texture ? style.texture : style.fileTexture.get();
        MeshVariant variant;
        variant.lit = style.lit;
        variant.textured = picture != nullptr;
        variant.vertexColors = part.hasColors;
        variant.blend = style.alphaMode == AlphaMode::Blend;
        variant.discards = style.alphaMode == AlphaMode::Mask ||
                           (!style.translucent && picture && picture->format == PixelFormat::Rgba8);
        variant.mask = style.alphaMode == AlphaMode::Mask;
        // Unlit surfaces keep zero light counts, so they share programs however many lights the
        // frame has.
        if (variant.lit) {
            variant.directional = lightCounts_[0];
            variant.points = lightCounts_[1];
            variant.spots = lightCounts_[2];
        }
        std::string why;
        const MeshProgram* prog = programs_.get(variant, why);
        if (!prog) {
            if (error.empty()) error = why;
            continue;
        }
        if (prog != current) {
            glUseProgram(prog->program.id());
            current = prog;
        }
        glUniformMatrix4fv(prog->model, 1, GL_FALSE, d.model.data());
        const auto normal = d.model.normalMatrix();
        glUniformMatrix3fv(prog->normalMatrix, 1, GL_FALSE, normal.data());
        // The renderer's colour is sRGB and is converted here; the glTF factors are linear already
        // and go in unchanged.
        const Color c = linear(style.color);
        glUniform4f(prog->color, c.r, c.g, c.b, c.a);
        glUniform4f(prog->base, style.baseColor.r, style.baseColor.g, style.baseColor.b, style.baseColor.a);
        glUniform3f(prog->emissive, style.emissive.r, style.emissive.g, style.emissive.b);
        if (variant.mask) glUniform1f(prog->cutoff, style.alphaCutoff);

        // Held before the lookup, because the store finds textures by the image's address.
        if (picture && !style.texture && style.fileTexture) textures.hold(style.fileTexture);
        const unsigned tex = picture ? textures.texture(*picture, true) : 0;
        if (tex != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTexture = tex;
        }
        // The file's texture as the file samples it; any other as the texture says.
        const unsigned samplerId = picture && !style.texture ? textures.sampler(style.fileSampling) : 0;
        // A sampler object overrides the texture's own filter and wrap settings; binding 0 brings
        // those back.
        if (samplerId != boundSampler) {
            glBindSampler(0, samplerId);
            boundSampler = samplerId;
        }
        if (int want = style.doubleSided ? 0 : 1; want != cull) {
            if (want) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            cull = want;
        }
        // Blending only where the fragment's alpha can be below one: for the
        // rest it changes nothing and costs a read of every sample.
        const bool alphaBelowOne = style.translucent ||
                                   (variant.blend && ((picture && picture->format == PixelFormat::Rgba8) ||
                                                      part.hasColors || style.baseColor.a < 1));
        if (int want = alphaBelowOne ? 1 : 0; want != blending) {
            if (want) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blending = want;
        }
        // Translucent surfaces are still depth-tested but leave the depth buffer alone, so they do
        // not hide what is drawn after them.
        if (int want = style.translucent ? 0 : 1; want != depthWrites) {
            glDepthMask(want ? GL_TRUE : GL_FALSE);
            depthWrites = want;
        }
        glBindVertexArray(part.vao);
        glDrawElements(GL_TRIANGLES, part.count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    // A sampler left on unit 0 would also apply to the textures UiBatch draws there. Blending is
    // not restored, as UiBatch and SpritePass set it themselves.
    glBindSampler(0, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
