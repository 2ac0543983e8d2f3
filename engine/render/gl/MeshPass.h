// The meshes of a frame's 3D scene: the draws collected in order, each
// mesh's vertex and index buffers (uploaded at its first draw and kept), the
// frame block the mesh programs read (view and lights, set once a frame)
// and the draws themselves, with GL state changed only between draws that
// differ. GlRenderer collects into it and draws it into the multisampled
// target. Needs the renderer's context current.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Mesh.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/gl/Matrix4.h"
#include "engine/render/gl/MeshPrograms.h"
#include "engine/render/gl/SurfaceStyle.h"

namespace engine::gl {

class TextureStore;

class MeshPass {
public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    // Builds one mesh program, so that a driver unable to build them fails
    // at once, and makes the frame block; false with the compiler's log.
    bool init(std::string& error);

    void add(const std::shared_ptr<const MeshData>& mesh, std::size_t primitive, const Matrix4& model,
             const SurfaceStyle& style);
    bool empty() const { return pending_.empty(); }
    void clear() { pending_.clear(); }
    // Draws the collected draws in order into the bound target. A variant
    // that does not build is skipped; the first such failure goes to `error`.
    void draw(const Matrix4& viewProjection, Vec3 eye, const SceneLights& lights, TextureStore& textures,
              std::string& error);

private:
    struct GpuMesh;
    struct FrameBlock;
    struct PendingDraw {
        std::shared_ptr<const MeshData> mesh;
        std::size_t primitive;
        Matrix4 model;
        SurfaceStyle style;
    };
    GpuMesh& gpuMesh(const std::shared_ptr<const MeshData>& mesh);
    void fillFrameBlock(const Matrix4& viewProjection, Vec3 eye, const SceneLights& lights);

    MeshPrograms programs_;
    unsigned frameUbo_ = 0;
    std::array<int, 3> lightCounts_{};  // directional, point and spot lights in the frame block
    std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
    std::vector<std::shared_ptr<const MeshData>> heldMeshes_;  // keeps keyed meshes alive
    std::vector<PendingDraw> pending_;
};

}  // namespace engine::gl
