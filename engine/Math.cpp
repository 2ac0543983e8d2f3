/*
 * Implements the rotation maths: building quaternions from axes, Euler angles or directions,
 * turning vectors with them, and blending or measuring between them. Most other builders rest on
 * angleAxis, while lookRotation goes through a rotation matrix. Turning a vector and reading Euler
 * angles expect unit quaternions. Near-degenerate input takes a separate branch, because the
 * general formulas would divide by almost zero.
 */
#include "engine/Math.h"

namespace engine {

Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    float la = a.length(), lb = b.length();
    // A vector of almost no length has no direction to turn from, so the two are blended in a
    // straight line.
    if (la < 1e-6f || lb < 1e-6f) return lerp(a, b, t);
    Vec3 da = a / la, db = b / lb;
    // Rounding can push the dot product just past 1, where acos gives NaN.
    float cosAngle = std::clamp(dot(da, db), -1.0f, 1.0f);
    float angle = std::acos(cosAngle);
    float length = lerp(la, lb, t);
    if (angle < 1e-5f) return lerp(da, db, t).normalized() * length;
    Vec3 axis = cross(da, db);
    if (axis.lengthSquared() < 1e-12f) {
        // Parallel directions whose rounded dot product fell just below 1:
        // there is nothing to turn.
        if (cosAngle > 0) return da * length;
        // Opposite directions: turn about any axis perpendicular to `a`.
        axis = cross(da, std::fabs(da.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 1, 0});
    }
    // The angle is in radians here and angleAxis takes degrees. Halfway from (1,0,0) to (0,2,0)
    // this turns 45 degrees about z, and the length is 1.5.
    Quat turn = Quat::angleAxis(angle * t * kRadToDeg, axis.normalized());
    return (turn * da) * length;
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    Quat qx = angleAxis(d.x, {1, 0, 0});
    Quat qy = angleAxis(d.y, {0, 1, 0});
    Quat qz = angleAxis(d.z, {0, 0, 1});
    // The rightmost factor acts on a vector first, which gives the order z, x, y.
    return qy * qx * qz;
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-12f) return identity();
    return {x / l, y / l, z / l, w / l};
}

// Gives the same result as q * v * inverse(q) for a unit q, with two cross products in place of
// two quaternion products.
Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < 1e-12f) return identity();
    Vec3 r = cross(up, f);
    // `forward` parallel to `up` leaves no sideways direction, so the x axis stands in for `up`.
    if (r.lengthSquared() < 1e-12f) r = cross(Vec3{1, 0, 0}, f);
    r = r.normalized();
    Vec3 u = cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch takes the root for a component that is large, so s stays well away from zero.
    // Looking along -z gives the diagonal -1, 1, -1: the trace is -1, the third branch runs with s
    // = 4, and the result is (0, 1, 0, 0), a half turn about y.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): rotation = Ry * Rx * Rz.
    float sinX = 2 * (w * x - y * z);
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ax = std::asin(sinX);
    float ay, az;
    // With x near 90 or -90 degrees, the y and z turns share one axis and can't be told apart, so
    // z is set to 0 and y carries the whole turn.
    if (std::fabs(sinX) < 0.9999f) {
        ay = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y));
        az = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z));
    } else {
        ay = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
        az = 0;
    }
    auto wrap = [](float deg) {
        // fmod keeps the sign of its input: -90 stays -90 and becomes 270 below.
        float r = std::fmod(deg, 360.0f);
        return r < 0 ? r + 360.0f : r;
    };
    return {wrap(ax * kRadToDeg), wrap(ay * kRadToDeg), wrap(az * kRadToDeg)};
}

float angleBetween(Quat a, Quat b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::min(std::fabs(dot(a, b)), 1.0f);
    // Differences below about 0.16 degrees read as exactly zero.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

Quat slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = dot(a, b);
    if (d < 0) {
        // Negating b keeps its rotation but makes the blend take the shorter way round.
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // sin(theta) would be close to zero as a divisor here, so nearly equal rotations are blended
    // linearly and brought back to unit length.
    if (d > 0.9995f) {
        Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
               a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(d);
    float s = std::sin(theta);
    // Between no turn and a 90 degree turn, theta is 45 degrees; at t = 0.5 both weights are about
    // 0.541, giving the 45 degree turn.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace engine
