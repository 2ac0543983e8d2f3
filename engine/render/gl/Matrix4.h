// Column-major 4x4 matrices for the GPU: a node's pose and scale, the AR
// camera's view, and the projection that puts a PinholeCamera's pixels on
// the GL viewport. GlRenderer and SceneRenderer build their uniforms with it.
#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/render/PinholeCamera.h"

namespace engine::gl {

struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    const float* data() const { return m.data(); }

    // Translation * rotation * scale.
    static Matrix4 pose(Vec3 position, Quat rotation, Vec3 scale = {1, 1, 1});
    // World to camera space (x right, y up, z forward) for a camera at this pose.
    static Matrix4 view(Vec3 position, Quat rotation);
    // Camera space to GL clip space, so that a point lands on the pixel the
    // camera's pinhole model gives it (y up in GL, image rows counted from the
    // top), with depth between the near and far planes.
    static Matrix4 projection(const PinholeCamera& camera);

    Vec3 transformPoint(Vec3 p) const;
    // The inverse transpose of the upper 3x3, column-major, for normals.
    std::array<float, 9> normalMatrix() const;

    friend Matrix4 operator*(const Matrix4& a, const Matrix4& b);
};

}  // namespace engine::gl
