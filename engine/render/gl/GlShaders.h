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
// glTF alpha modes (0 opaque, 1 mask, 2 blend). Built twice: with DISCARDS
// defined for masked and see-through-textured solids, and without, so that
// every other solid keeps the early depth test.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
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

inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform bool uVertexColors;
uniform bool uUseTexture;
uniform sampler2D uTexture;
uniform int uAlphaMode;
uniform float uCutoff;
uniform bool uLit;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec3 uLightColor[8];
uniform float uLightRange[8];
uniform vec2 uLightSpot[8];
out vec4 fragColor;

vec3 encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

const float kSpecular = 0.25;

vec3 shade(vec3 albedo) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    vec3 sum = uAmbient * albedo;
    for (int i = 0; i < 8; ++i) {
        if (i >= uLightCount) break;
        vec3 l;
        float attenuation = 1.0;
        if (uLightType[i] == 1) {
            l = -uLightDirection[i];
        } else {
            vec3 d = uLightPosition[i] - vWorld;
            float dist = max(length(d), 1e-4);
            l = d / dist;
            float x = dist / uLightRange[i];
            float fade = clamp(1.0 - x * x, 0.0, 1.0);
            attenuation = fade * fade / (1.0 + 4.0 * x * x);
            if (uLightType[i] == 0) attenuation *= smoothstep(uLightSpot[i].x, uLightSpot[i].y, dot(-l, uLightDirection[i]));
        }
        float diffuse = max(dot(n, l), 0.0);
        float h = max(dot(n, normalize(l + v)), 0.0);
        h *= h; h *= h; h *= h; h *= h; h *= h;  // ^32
        float specular = diffuse > 0.0 ? kSpecular * h : 0.0;
        sum += uLightColor[i] * attenuation * (albedo * diffuse + vec3(specular));
    }
    return sum;
}

void main() {
    vec4 texel = uUseTexture ? texture(uTexture, vUv) : vec4(1.0);
    vec4 file = uBase * texel * (uVertexColors ? vColor : vec4(1.0));
#ifdef DISCARDS
    if (uAlphaMode == 1 && file.a < uCutoff) discard;
#endif
    float alpha = uAlphaMode == 2 ? file.a * uColor.a : uColor.a;
#ifdef DISCARDS
    if (alpha < 0.002) discard;  // see-through texels write no depth
#endif
    vec3 albedo = uColor.rgb * file.rgb;
    vec3 color = (uLit ? shade(albedo) : albedo) + uEmissive;
    fragColor = vec4(encode(color), alpha);
}
)";

// The 2D UI in screen pixels (y down): flat colour, a picture times a tint,
// or glyph coverage from the atlas's red channel; all in sRGB values, as
// the pictures are stored, so nothing is decoded.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) c *= texture(uTexture, vUv);
    else if (uMode == 2) c.a *= texture(uTexture, vUv).r;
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
