// How one primitive of a mesh is drawn: the renderer's colour and texture
// over the glTF file's material, and whether it is lit and blended.
#pragma once

#include <memory>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/render/Image.h"

namespace engine::gl {

struct SurfaceStyle {
    Color color{1, 1, 1, 1};         // the renderer's colour (sRGB) times a colour texture's
    const Image* texture = nullptr;  // the renderer's main texture; overrides the file's
    std::shared_ptr<const Image> fileTexture;  // the glTF base colour texture
    TextureSampling fileSampling;              // how the file samples it (the renderer's texture: trilinear, clamped)
    Color baseColor{1, 1, 1, 1};     // glTF base colour factor (linear)
    Color emissive{0, 0, 0, 1};      // glTF emissive factor (linear)
    AlphaMode alphaMode = AlphaMode::Blend;
    float alphaCutoff = 0.5f;
    bool doubleSided = true;
    bool lit = true;
    bool translucent = false;  // blended, no depth writes
};

}  // namespace engine::gl
