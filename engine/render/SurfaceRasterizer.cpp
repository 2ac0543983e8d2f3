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

template <class Shader>
void fillTriangle(FrameBuffer& target, ScreenVertex v0, ScreenVertex v1, ScreenVertex v2, const Shader& shader) {
    float area = (v1.x - v0.x) * (v2.y - v0.y) - (v1.y - v0.y) * (v2.x - v0.x);
    if (!(std::fabs(area) > 1e-8f)) return;  // degenerate or not finite
    if (area < 0) {
        std::swap(v1, v2);
        area = -area;
    }
    const int width = target.width(), height = target.height();
    int minX = std::max(0, static_cast<int>(std::floor(std::min({v0.x, v1.x, v2.x}))));
    int maxX = std::min(width - 1, static_cast<int>(std::ceil(std::max({v0.x, v1.x, v2.x}))));
    int minY = std::max(0, static_cast<int>(std::floor(std::min({v0.y, v1.y, v2.y}))));
    int maxY = std::min(height - 1, static_cast<int>(std::ceil(std::max({v0.y, v1.y, v2.y}))));
    if (minX > maxX || minY > maxY) return;

    // Edge k is opposite vertex k; e_k(p) > 0 inside. An edge with e_k == 0 at
    // a pixel centre owns the pixel only if it is a "top-left" edge, so two
    // triangles sharing an edge never both draw (or both skip) a pixel.
    const ScreenVertex* vs[3] = {&v0, &v1, &v2};
    Gradient edge[3];
    bool inclusive[3];
    for (int k = 0; k < 3; ++k) {
        const ScreenVertex& a = *vs[(k + 1) % 3];
        const ScreenVertex& b = *vs[(k + 2) % 3];
        float ex = b.x - a.x, ey = b.y - a.y;
        // e(p) = ex * (p.y - a.y) - ey * (p.x - a.x)
        edge[k] = {-ey, ex, ey * a.x - ex * a.y};
        inclusive[k] = ey < 0 || (ey == 0 && ex > 0);
    }
    auto attribute = [&](float a0, float a1, float a2) {
        Gradient g;
        g.dx = (a0 * edge[0].dx + a1 * edge[1].dx + a2 * edge[2].dx) / area;
        g.dy = (a0 * edge[0].dy + a1 * edge[1].dy + a2 * edge[2].dy) / area;
        g.c = (a0 * edge[0].c + a1 * edge[1].c + a2 * edge[2].c) / area;
        return g;
    };
    const Gradient invZ = attribute(v0.invZ, v1.invZ, v2.invZ);
    const Gradient uOverZ = attribute(v0.uOverZ, v1.uOverZ, v2.uOverZ);
    const Gradient vOverZ = attribute(v0.vOverZ, v1.vOverZ, v2.vOverZ);

    std::uint8_t* color = target.pixels().data();
    float* depth = target.depth().data();
    for (int y = minY; y <= maxY; ++y) {
        const float py = y + 0.5f, px = minX + 0.5f;
        float e0 = edge[0].dx * px + edge[0].dy * py + edge[0].c;
        float e1 = edge[1].dx * px + edge[1].dy * py + edge[1].c;
        float e2 = edge[2].dx * px + edge[2].dy * py + edge[2].c;
        float iz = invZ.dx * px + invZ.dy * py + invZ.c;
        float uz = uOverZ.dx * px + uOverZ.dy * py + uOverZ.c;
        float vz = vOverZ.dx * px + vOverZ.dy * py + vOverZ.c;
        std::size_t index = static_cast<std::size_t>(y) * width + minX;
        bool entered = false;
        for (int x = minX; x <= maxX; ++x, ++index) {
            bool inside = (e0 > 0 || (e0 == 0 && inclusive[0])) && (e1 > 0 || (e1 == 0 && inclusive[1])) &&
                          (e2 > 0 || (e2 == 0 && inclusive[2]));
            if (inside) {
                entered = true;
                float z = 1.0f / iz;
                if (z < depth[index]) {
                    Rgba8 fragment = shader.shade(uz * z, vz * z);
                    if (fragment.a != 0) {
                        blendOver(color + index * 3, fragment);
                        if (fragment.a == 255) depth[index] = z;
                    }
                }
            } else if (entered) {
                break;  // a triangle row is one span; nothing more on this row
            }
            e0 += edge[0].dx;
            e1 += edge[1].dx;
            e2 += edge[2].dx;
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
    if (texture->format == PixelFormat::Rgba8) {
        if (bilinear) fillPolygon(target, screen, count, TextureShader<4, true>{TextureSampler<4, true>(*texture), color, white});
        else fillPolygon(target, screen, count, TextureShader<4, false>{TextureSampler<4, false>(*texture), color, white});
    } else {
        if (bilinear) fillPolygon(target, screen, count, TextureShader<3, true>{TextureSampler<3, true>(*texture), color, white});
        else fillPolygon(target, screen, count, TextureShader<3, false>{TextureSampler<3, false>(*texture), color, white});
    }
}

}  // namespace engine
