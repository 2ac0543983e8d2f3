// A mesh asset: triangles read from a glTF 2.0 file (all meshes of its scene,
// or one mesh by name), with the file's materials. Scene files declare them
// under "assets.meshes"; MeshRenderer refers to them by name. The geometry is
// shared and immutable, so copies of the asset are cheap.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AssetCodecs.h"
#include "engine/Math.h"
#include "engine/render/Image.h"

namespace engine {

enum class AlphaMode { Opaque, Mask, Blend };

// How a texture is sampled: the glTF sampler of the texture a material
// names. The values are glTF's codes (which are OpenGL's). A texture without
// a sampler repeats and is filtered trilinear, as glTF asks.
struct TextureSampling {
    enum class Filter {
        Nearest = 9728,
        Linear = 9729,
        NearestMipmapNearest = 9984,
        LinearMipmapNearest = 9985,
        NearestMipmapLinear = 9986,
        LinearMipmapLinear = 9987,
    };
    enum class Wrap { ClampToEdge = 33071, MirroredRepeat = 33648, Repeat = 10497 };
    Filter magnify = Filter::Linear;  // Nearest or Linear only
    Filter minify = Filter::LinearMipmapLinear;
    Wrap wrapU = Wrap::Repeat, wrapV = Wrap::Repeat;

    friend bool operator==(const TextureSampling&, const TextureSampling&) = default;
};

// The glTF material of one primitive (its metallic-roughness base colour part).
struct MeshMaterial {
    Color baseColor{1, 1, 1, 1};
    Color emissive{0, 0, 0, 1};  // light the surface gives off whatever the lights
    std::shared_ptr<const Image> baseColorTexture;  // null when the material has none
    TextureSampling baseColorSampling;              // how baseColorTexture is sampled
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
    bool unlit = false;  // KHR_materials_unlit: the colour as it is, whatever the lights
};

// One draw: indexed triangles in the mesh's own space (engine axes), with
// per-vertex normals, optional texture coordinates and colours.
struct MeshPrimitive {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;   // one per position, unit length
    std::vector<Vec2> uvs;       // empty, or one per position (v = 0 at the image's top row, as in glTF)
    std::vector<Color> colors;   // empty, or one per position
    std::vector<std::uint32_t> indices;  // three per triangle, front faces counter-clockwise seen from the front
    MeshMaterial material;
};

struct MeshData {
    std::vector<MeshPrimitive> primitives;
    Vec3 boundsMin{}, boundsMax{};
};

struct Mesh {
    std::string name;
    std::string file;      // absolute path of the glTF file
    std::string meshName;  // the mesh picked from the file; empty for all of its scene
    std::shared_ptr<const MeshData> data;
};

// Meshes are registered under the asset kind "mesh".
template <>
struct ValueCodec<const Mesh*> {
    static const Mesh* read(const Value& v, const ValueContext& ctx) {
        return AssetPointerCodec<Mesh>::read(v, ctx, kind);
    }
    static Value write(const Mesh* m) { return AssetPointerCodec<Mesh>::write(m); }
    static constexpr const char* kind = "mesh";
};

}  // namespace engine
