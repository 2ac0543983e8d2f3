/*
 * Builds the transforms that carry mesh points from model space through world and camera space to
 * clip space. Matrices act on column vectors, so a full chain multiplies as projection * view *
 * pose. Each column's four entries are stored together, with translation last.
 */
#include "engine/render/gl/Matrix4.h"

namespace engine::gl {

// The product applies `b` first, then `a`.
Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

Matrix4 Matrix4::pose(Vec3 position, Quat rotation, Vec3 scale) {
    // Scaling the rotated axes means scale acts along the model's own axes, before rotation.
    const Vec3 x = rotation * Vec3{1, 0, 0} * scale.x;
    const Vec3 y = rotation * Vec3{0, 1, 0} * scale.y;
    const Vec3 z = rotation * Vec3{0, 0, 1} * scale.z;
    Matrix4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, position.x, position.y, position.z, 1};
    return r;
}

Matrix4 Matrix4::view(Vec3 position, Quat rotation) {
    const Quat inv = rotation.inverse();
    const Vec3 x = inv * Vec3{1, 0, 0}, y = inv * Vec3{0, 1, 0}, z = inv * Vec3{0, 0, 1};
    // A world point p maps to inv * (p - position), so the offset must be rotated too.
    const Vec3 t = inv * (-position);
    Matrix4 r;
    r.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    return r;
}

Matrix4 Matrix4::projection(const PinholeCamera& c) {
    // pixel x = cx + fx x/z; NDC x = 2 px / w - 1. Pixel rows run down, NDC y up.
    const float w = static_cast<float>(c.screenWidth()), h = static_cast<float>(c.screenHeight());
    const float n = c.nearPlane(), f = c.farPlane();
    Matrix4 r;
    r.m.fill(0);
    r.at(0, 0) = 2 * c.fx() / w;
    r.at(0, 2) = 2 * c.cx() / w - 1;
    r.at(1, 1) = 2 * c.fy() / h;
    r.at(1, 2) = 1 - 2 * c.cy() / h;
    // Depth maps near to -1 and far to 1 after the divide: n = 1, f = 3 gives 2z - 3, so z = 1
    // yields -1/1 and z = 3 yields 3/3.
    r.at(2, 2) = (f + n) / (f - n);
    r.at(2, 3) = -2 * f * n / (f - n);
    // Clip w becomes camera z, so visible points have positive z.
    r.at(3, 2) = 1;
    return r;
}

// Drops w without dividing, so the result is a finished point only for affine matrices.
Vec3 Matrix4::transformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

std::array<float, 9> Matrix4::normalMatrix() const {
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2), d = at(1, 0), e = at(1, 1), f = at(1, 2), g = at(2, 0),
                h = at(2, 1), i = at(2, 2);
    // Cofactor matrix = determinant * inverse transpose; normals are normalised later.
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    const float det = a * c00 + b * c01 + c * c02;
    const float s = det < 0 ? -1.0f : 1.0f;  // keep outward normals outward under a mirroring scale
    // Column-major: column j holds row entries (0..2, j).
    return {s * c00, s * c10, s * c20, s * c01, s * c11, s * c21, s * c02, s * c12, s * c22};
}

}  // namespace engine::gl
