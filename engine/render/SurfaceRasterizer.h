// Draws convex planar polygons given in camera space into a FrameBuffer:
// clips them to the view volume (near and far planes plus a guard band at the
// screen sides, so geometry behind or beside the camera never reaches the
// pixel loops), then fills their triangles with a depth test and
// perspective-correct texture coordinates. FrameRenderer calls it for quads
// and box faces.
#pragma once

#include "engine/Math.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/PinholeCamera.h"
#include "engine/render/TextureSampler.h"

namespace engine {

struct SurfaceVertex {
    Vec3 camera;  // camera space: x right, y up, z forward
    float u = 0, v = 0;
};

struct SurfaceStyle {
    Color color;                     // multiplies the texture; alpha blends
    const Image* texture = nullptr;  // none: flat colour
    TextureFilter filter = TextureFilter::Bilinear;
};

class SurfaceRasterizer {
public:
    static constexpr int kMaxInputVertices = 4;

    // `count` is 3 or 4. Fragments nearer than the stored depth are drawn;
    // opaque ones also write depth, translucent ones blend without writing it.
    void drawPolygon(FrameBuffer& target, const PinholeCamera& camera, const SurfaceVertex* vertices, int count,
                     const SurfaceStyle& style) const;
};

}  // namespace engine
