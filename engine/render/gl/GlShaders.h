// The GLSL ES 3.00 sources of GlRenderer's programs. Pictures are sampled
// from sRGB textures (decoded to linear light); meshes are lit in linear
// light and encoded to sRGB as they are written. Blending then happens on
// the sRGB values, as the phone's engine blends, so the alpha the shows
// and panels were made with (fades, veils, panel backgrounds) looks as meant.
#pragma once

#include "engine/render/gl/GlProgram.h"

namespace engine::gl::shaders {

// Meshes: per-pixel Blinn-Phong from up to 8 lights plus ambient; the
// renderer's colour times the file's base colour, vertex colour and texel;
// glTF alpha modes. The fragment shader is built per variant by defines
// (MeshVariant): LIT, TEXTURED, VERTEX_COLORS, BLEND (alpha from the
// surface), DISCARDS (masked and see-through-textured solids; the rest keep
// the early depth test) with MASK, and the number of DIRECTIONAL, POINTS and
// SPOTS lights. llvmpipe runs both sides of every branch, so a draw runs only
// the code its variant needs. The lights come in the frame block, set once a
// frame: directional ones first, then points, then spots.
inline constexpr const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    vec4 uEye;                // xyz
    vec4 uAmbient;            // rgb, linear
    vec4 uLightPosition[8];   // xyz; w: range
    vec4 uLightDirection[8];  // xyz: where the light travels
    vec4 uLightColor[8];      // rgb, linear, times the intensity
    vec4 uLightSpot[8];       // xy: cosines of the cone's edge and of its full-strength part
};
)";

inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform sampler2D uTexture;
uniform float uCutoff;
out vec4 fragColor;

vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

const float kSpecular = 0.25;

// One light's diffuse and specular share, `l` towards the light.
vec3 lightShare(vec3 n, vec3 v, vec3 l, vec3 color, vec3 albedo) {
    float diffuse = max(dot(n, l), 0.0);
    float h = max(dot(n, normalize(l + v)), 0.0);
    h *= h; h *= h; h *= h; h *= h; h *= h;  // ^32
    float specular = diffuse > 0.0 ? kSpecular * h : 0.0;
    return color * (albedo * diffuse + vec3(specular));
}

// The fade of a point or spot light at `dist`: to nothing at its range.
float rangeFade(float dist, float range) {
    float x = dist / range;
    float fade = clamp(1.0 - x * x, 0.0, 1.0);
    return fade * fade / (1.0 + 4.0 * x * x);
}

vec3 shade(vec3 albedo) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye.xyz - vWorld);
    vec3 sum = uAmbient.rgb * albedo;
    for (int i = 0; i < DIRECTIONAL; ++i)
        sum += lightShare(n, v, -uLightDirection[i].xyz, uLightColor[i].rgb, albedo);
    for (int i = DIRECTIONAL; i < DIRECTIONAL + POINTS; ++i) {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = max(length(d), 1e-4);
        sum += lightShare(n, v, d / dist, uLightColor[i].rgb * rangeFade(dist, uLightPosition[i].w), albedo);
    }
    for (int i = DIRECTIONAL + POINTS; i < DIRECTIONAL + POINTS + SPOTS; ++i) {
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = max(length(d), 1e-4);
        vec3 l = d / dist;
        // Within its cone, with a soft edge.
        float cone = smoothstep(uLightSpot[i].x, uLightSpot[i].y, dot(-l, uLightDirection[i].xyz));
        sum += lightShare(n, v, l, uLightColor[i].rgb * (rangeFade(dist, uLightPosition[i].w) * cone), albedo);
    }
    return sum;
}

void main() {
    vec4 file = uBase;
#ifdef TEXTURED
    file *= texture(uTexture, vUv);
#endif
#ifdef VERTEX_COLORS
    file *= vColor;
#endif
#if defined(DISCARDS) && defined(MASK)
    if (file.a < uCutoff) discard;
#endif
#ifdef BLEND
    float alpha = file.a * uColor.a;
#else
    float alpha = uColor.a;
#endif
#ifdef DISCARDS
    if (alpha < 0.002) discard;  // see-through texels write no depth
#endif
    vec3 albedo = uColor.rgb * file.rgb;
#ifdef LIT
    vec3 color = shade(albedo) + uEmissive;
#else
    vec3 color = albedo + uEmissive;
#endif
    fragColor = vec4(encode(color), alpha);
}
)";

// The 2D UI in screen pixels (y down): flat colour, a picture times a tint,
// or glyph coverage from the atlas's red channel, each optionally inside a
// rounded rectangle; all in sRGB values, as
// the pictures are stored, so nothing is decoded. The fragment shader is
// built once per kind (IMAGE, COVERAGE or neither), each running only its own.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aShape;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out highp vec2 vLocal;
out highp vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in highp vec2 vLocal;
in highp vec3 vShape;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
#if defined(IMAGE)
    c *= texture(uTexture, vUv);
#elif defined(COVERAGE)
    c.a *= texture(uTexture, vUv).r;
#endif
    if (vShape.z > 0.0) {
        // Rounded corners: the signed distance to the rounded rectangle's
        // edge, one pixel of antialiasing across it.
        highp vec2 q = abs(vLocal) - (vShape.xy - vShape.z);
        highp float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

// Particles: camera-facing squares with a soft round falloff.
inline constexpr const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec3 aCenter;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vOffset;
out vec4 vColor;
void main() {
    vOffset = sign(aCorner);
    vColor = aColor;
    gl_Position = uViewProj * vec4(aCenter + uRight * aCorner.x + uUp * aCorner.y, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vOffset;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r = length(vOffset);
    float glow = clamp(1.0 - r, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * glow * glow);
}
)";

}  // namespace engine::gl::shaders
