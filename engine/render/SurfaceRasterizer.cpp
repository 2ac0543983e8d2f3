#include "engine/render/SurfaceRasterizer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Sutherland-Hodgman against 6 planes adds at most one vertex per plane.
constexpr int kMaxClippedVertices = SurfaceRasterizer::kMaxInputVertices + 6;

struct ClipPlane {
    float a, b, c, d;  // inside where a*x + b*y + c*z + d >= 0
    float distance(Vec3 p) const { return a * p.x + b * p.y + c * p.z + d; }
};

struct ScreenVertex {
    float x, y;
    float invZ, uOverZ, vOverZ;
};

int clipAgainst(const ClipPlane& plane, const SurfaceVertex* in, int count, SurfaceVertex* out) {
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const SurfaceVertex& current = in[i];
        const SurfaceVertex& next = in[(i + 1) % count];
        float dc = plane.distance(current.camera);
        float dn = plane.distance(next.camera);
        if (dc >= 0) out[written++] = current;
        if ((dc >= 0) != (dn >= 0)) {
            float t = dc / (dc - dn);
            out[written++] = {lerp(current.camera, next.camera, t), lerp(current.u, next.u, t),
                              lerp(current.v, next.v, t)};
        }
    }
    return written;
}

// Shading of one fragment: colour times texel, as 8-bit RGBA.
struct FlatShader {
    Rgba8 color;
    Rgba8 shade(float, float) const { return color; }
};

template <int Channels, bool Bilinear>
struct TextureShader {
    TextureSampler<Channels, Bilinear> sampler;
    Rgba8 tint;
    bool whiteTint;
    Rgba8 shade(float u, float v) const {
        Rgba8 t = sampler.sampleUv(u, v);
        if (whiteTint) return t;
        return {multiply255(t.r, tint.r), multiply255(t.g, tint.g), multiply255(t.b, tint.b),
                multiply255(t.a, tint.a)};
    }
};

// Affine function of the pixel position: value = dx * x + dy * y + c.
struct Gradient {
    float dx, dy, c;
};

// One triangle edge as the row scanner sees it. The crossing is computed
// from the edge's lower endpoint, whichever triangle the edge belongs to, so
// two triangles sharing an edge get bit-identical crossings; the fill rule
// (left edges own the pixel centres they pass through exactly, right edges do
// not) then gives each such pixel to exactly one of them.
struct EdgeWalk {
    enum Kind { Left, Right, Top, Bottom } kind;
    float originX, originY, slope;
    float crossing(float py) const { return originX + (py - originY) * slope; }
};

EdgeWalk makeEdge(const ScreenVertex& a, const ScreenVertex& b) {
    // Inside lies where ex * (p.y - a.y) - ey * (p.x - a.x) > 0, with
    // the triangle wound so that this holds for its interior.
    const float ex = b.x - a.x, ey = b.y - a.y;
    if (ey == 0) return {ex > 0 ? EdgeWalk::Top : EdgeWalk::Bottom, a.x, a.y, 0};
    const bool aLower = a.y < b.y || (a.y == b.y && a.x < b.x);
    const ScreenVertex& o = aLower ? a : b;
    const ScreenVertex& q = aLower ? b : a;
    return {ey < 0 ? EdgeWalk::Left : EdgeWalk::Right, o.x, o.y, (q.x - o.x) / (q.y - o.y)};
}

template <class Shader>
void fillTriangle(FrameBuffer& target, ScreenVertex v0, ScreenVertex v1, ScreenVertex v2, const Shader shader) {
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (!(std::fabs(area) > 1e-8f)) return;  // degenerate or not finite
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int width = target.width(), height = target.height();
    const int minY = std::max(0, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
    const int maxY = std::min(height - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
    if (minY > maxY) return;

    const EdgeWalk edges[3] = {makeEdge(v1, v2), makeEdge(v2, v0), makeEdge(v0, v1)};
    // Attribute gradients from the edge functions (barycentric weights).
    const ScreenVertex* vs[3] = {&v0, &v1, &v2};
    float edgeDx[3], edgeDy[3], edgeC[3];
    for (int k = 0; k < 3; ++k) {
        const ScreenVertex& a = *vs[(k + 1) % 3];
        const ScreenVertex& b = *vs[(k + 2) % 3];
        const float ex = b.x - a.x, ey = b.y - a.y;
        edgeDx[k] = -ey;
        edgeDy[k] = ex;
        edgeC[k] = ey * a.x - ex * a.y;
    }
    auto attribute = [&](float a0, float a1, float a2) {
        Gradient g;
        g.dx = (a0 * edgeDx[0] + a1 * edgeDx[1] + a2 * edgeDx[2]) / area;
        g.dy = (a0 * edgeDy[0] + a1 * edgeDy[1] + a2 * edgeDy[2]) / area;
        g.c = (a0 * edgeC[0] + a1 * edgeC[1] + a2 * edgeC[2]) / area;
        return g;
    };
    const Gradient invZ = attribute(v0.invZ, v1.invZ, v2.invZ);
    const Gradient uOverZ = attribute(v0.uOverZ, v1.uOverZ, v2.uOverZ);
    const Gradient vOverZ = attribute(v0.vOverZ, v1.vOverZ, v2.vOverZ);

    std::uint8_t* const color = target.pixels().data();
    float* const depth = target.depth().data();
    for (int y = minY; y <= maxY; ++y) {
        const float py = y + 0.5f;
        float left = -1e30f, right = 1e30f;
        bool empty = false;
        for (const EdgeWalk& edge : edges) {
            switch (edge.kind) {
                case EdgeWalk::Left: left = std::max(left, edge.crossing(py)); break;
                case EdgeWalk::Right: right = std::min(right, edge.crossing(py)); break;
                // Horizontal edges: a top edge owns centres on it, a bottom one does not.
                case EdgeWalk::Top: empty |= py < edge.originY; break;
                case EdgeWalk::Bottom: empty |= py >= edge.originY; break;
            }
        }
        if (empty) continue;
        // Left edges include a centre exactly on them, right edges exclude it.
        const int begin = static_cast<int>(std::max(std::ceil(left - 0.5f), 0.0f));
        const int end = static_cast<int>(std::min(std::ceil(right - 0.5f), static_cast<float>(width)));
        if (begin >= end) continue;

        const float px = begin + 0.5f;
        float iz = invZ.dx * px + invZ.dy * py + invZ.c;
        float uz = uOverZ.dx * px + uOverZ.dy * py + uOverZ.c;
        float vz = vOverZ.dx * px + vOverZ.dy * py + vOverZ.c;
        std::size_t index = static_cast<std::size_t>(y) * width + begin;
        for (int x = begin; x < end; ++x, ++index) {
            const float z = 1.0f / iz;
            if (z < depth[index]) {
                const Rgba8 fragment = shader.shade(uz * z, vz * z);
                if (fragment.a != 0) {
                    blendOver(color + index * 3, fragment);
                    if (fragment.a == 255) depth[index] = z;
                }
            }
            iz += invZ.dx;
            uz += uOverZ.dx;
            vz += vOverZ.dx;
        }
    }
}

template <class Shader>
void fillPolygon(FrameBuffer& target, const ScreenVertex* vertices, int count, const Shader& shader) {
    for (int i = 1; i + 1 < count; ++i) fillTriangle(target, vertices[0], vertices[i], vertices[i + 1], shader);
}

Rgba8 toRgba8(Color c) { return {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)}; }

}  // namespace

void SurfaceRasterizer::drawPolygon(FrameBuffer& target, const PinholeCamera& camera,
                                    const SurfaceVertex* vertices, int count, const SurfaceStyle& style) const {
    if (count < 3 || count > kMaxInputVertices || target.width() <= 0 || target.height() <= 0) return;
    for (int i = 0; i < count; ++i) {
        const Vec3& p = vertices[i].camera;
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
    }
    const Rgba8 color = toRgba8(style.color);
    if (color.a == 0) return;

    // Guard band: a screen's size beyond each side keeps projected
    // coordinates small enough for exact-enough float edge functions.
    const float w = static_cast<float>(target.width()), h = static_cast<float>(target.height());
    const float fx = camera.fx(), fy = camera.fy(), cx = camera.cx(), cy = camera.cy();
    const float minX = -w, maxX = 2 * w, minY = -h, maxY = 2 * h;
    const ClipPlane planes[6] = {
        {0, 0, 1, -camera.nearPlane()},
        {0, 0, -1, camera.farPlane()},
        {fx, 0, cx - minX, 0},   // pixel x >= minX
        {-fx, 0, maxX - cx, 0},  // pixel x <= maxX
        {0, -fy, cy - minY, 0},  // pixel y >= minY
        {0, fy, maxY - cy, 0},   // pixel y <= maxY
    };
    SurfaceVertex bufferA[kMaxClippedVertices], bufferB[kMaxClippedVertices];
    std::copy(vertices, vertices + count, bufferA);
    SurfaceVertex* in = bufferA;
    SurfaceVertex* out = bufferB;
    for (const ClipPlane& plane : planes) {
        count = clipAgainst(plane, in, count, out);
        if (count < 3) return;
        std::swap(in, out);
    }

    ScreenVertex screen[kMaxClippedVertices];
    for (int i = 0; i < count; ++i) {
        const SurfaceVertex& v = in[i];
        float invZ = 1.0f / v.camera.z;
        Vec2 p = camera.cameraToPixel(v.camera);
        screen[i] = {p.x, p.y, invZ, v.u * invZ, v.v * invZ};
    }

    const Image* texture = style.texture;
    if (texture == nullptr || texture->empty() || !texture->consistent()) {
        fillPolygon(target, screen, count, FlatShader{color});
        return;
    }
    const bool white = color.r == 255 && color.g == 255 && color.b == 255 && color.a == 255;
    const bool bilinear = style.filter == TextureFilter::Bilinear;
    auto fill = [&](auto shader) { fillPolygon(target, screen, count, shader); };
    if (texture->format == PixelFormat::Rgba8) {
        if (bilinear) fill(TextureShader<4, true>{TextureSampler<4, true>(*texture), color, white});
        else fill(TextureShader<4, false>{TextureSampler<4, false>(*texture), color, white});
    } else {
        if (bilinear) fill(TextureShader<3, true>{TextureSampler<3, true>(*texture), color, white});
        else fill(TextureShader<3, false>{TextureSampler<3, false>(*texture), color, white});
    }
}

}  // namespace engine
