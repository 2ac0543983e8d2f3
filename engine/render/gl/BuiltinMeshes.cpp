/*
 * Builds the unit quad and unit box as single-primitive meshes centred on the origin, with four
 * vertices and two triangles per face. Bounds are written by hand and must be changed together
 * with the positions.
 */
#include "engine/render/gl/BuiltinMeshes.h"

namespace engine::gl {

std::shared_ptr<const MeshData> makeBuiltinQuad() {
    MeshPrimitive p;
    p.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    p.normals.assign(4, Vec3{0, 0, -1});
    p.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    p.indices = {0, 1, 2, 0, 2, 3};
    auto data = std::make_shared<MeshData>();
    data->primitives.push_back(std::move(p));
    data->boundsMin = {-0.5f, -0.5f, 0};
    data->boundsMax = {0.5f, 0.5f, 0};
    return data;
}

std::shared_ptr<const MeshData> makeBuiltinBox() {
    struct Face {
        Vec3 normal, right, up;
    };
    // In each row the cross product right x up equals -normal, which gives all faces the quad's
    // winding; a new or edited row must keep this.
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    MeshPrimitive p;
    for (const Face& f : faces) {
        // Taken before the corners are appended: the second face gets base 4 and indices 4, 5, 6,
        // 4, 6, 7. Corners aren't shared between faces because their normals differ.
        const auto base = static_cast<std::uint32_t>(p.positions.size());
        const Vec3 c = f.normal * 0.5f, r = f.right * 0.5f, u = f.up * 0.5f;
        p.positions.insert(p.positions.end(), {c - r - u, c + r - u, c + r + u, c - r + u});
        p.normals.insert(p.normals.end(), 4, f.normal);
        p.uvs.insert(p.uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto data = std::make_shared<MeshData>();
    data->primitives.push_back(std::move(p));
    data->boundsMin = {-0.5f, -0.5f, -0.5f};
    data->boundsMax = {0.5f, 0.5f, 0.5f};
    return data;
}

}  // namespace engine::gl
