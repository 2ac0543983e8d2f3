// Draws one frame of the AR view with OpenGL ES 3 offscreen: the camera
// image as background, lit meshes through the AR camera with a depth test,
// camera-facing particle sprites, then the 2D UI (rectangles, images, text)
// blended on top; endFrame() resolves the picture and, on an offscreen GL
// surface (the desktop's), reads it back into frame(), which photo capture,
// frame output and video read. On a surface that shows on screen (a page's
// canvas) presentOnScreen() shows it without a copy and frame() reads it
// back only when first asked for (a photo). The 3D draws are collected
// and drawn 4x multisampled over the part of the screen they cover, then
// resolved into the picture before the UI: antialiased edges at the cost of
// that part only. Call order: beginFrame, background, 3D, UI, endFrame.
// SceneRenderer drives it.
//
// It coordinates the frame; the work is in its parts: RenderTargets (the
// picture, the multisampled target, read-back), CameraBackground, MeshPass
// and SpritePass (the 3D batch), UiBatch, UiText and GlyphAtlas (the 2D
// quads and the text), TextureStore (pictures and samplers).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Mesh.h"
#include "engine/render/FontRenderer.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/PinholeCamera.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/TextStyle.h"
#include "engine/render/gl/CoveredArea.h"
#include "engine/render/gl/Matrix4.h"
#include "engine/render/gl/SpritePass.h"
#include "engine/render/gl/SurfaceStyle.h"
#include "engine/render/gl/UiText.h"

namespace engine::gl {

class GlContext;

class GlRenderer {
public:
    using ErrorHandler = std::function<void(const std::string&)>;
    // Camera-facing sprites: soft round dots of `size` world units.
    using Sprite = gl::Sprite;

    GlRenderer(int width, int height, const std::string& fontPath = defaultFontPath());
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    void resize(int width, int height);
    // The 2D calls take screen pixels; the frame is the screen times this
    // scale (text is drawn at its scaled size, laid out as on the screen).
    void setUiScale(float scale) { uiScale_ = scale > 0 ? scale : 1; }
    void setErrorHandler(ErrorHandler handler) { onError_ = std::move(handler); }

    // Starts a frame: false (and an error reported once) when there is no GL.
    bool beginFrame(const PinholeCamera& camera, Color clearColor, const SceneLights& lights);
    const PinholeCamera& camera() const { return camera_; }

    // Scaled to fill the screen, centred, overflow cropped; alpha ignored.
    void drawBackground(const Image& cameraImage);
    // One primitive of `mesh` (null: the built-in quad or box) with `model`.
    void drawPrimitive(const std::shared_ptr<const MeshData>& mesh, std::size_t primitive, const Matrix4& model,
                       const SurfaceStyle& style);
    // The built-in quad (x-y plane, facing -z, 1 x 1) and box (1 x 1 x 1).
    const std::shared_ptr<const MeshData>& quadMesh() const { return quad_; }
    const std::shared_ptr<const MeshData>& boxMesh() const { return box_; }
    void drawSprites(const std::vector<Sprite>& sprites);

    // Screen pixels, x right, y down, origin top-left; alpha blends. A
    // corner radius (screen pixels) rounds the rectangle's corners, with an
    // antialiased edge.
    void drawRect2D(PixelRect rect, Color color, float cornerRadius = 0);
    void drawImage2D(PixelRect rect, const Image& image, Color tint = {1, 1, 1, 1}, float cornerRadius = 0);
    // In `font` when given (it must stay alive while the renderer does),
    // else, or when it cannot be read (reported once), in the renderer's own.
    void drawText(PixelRect rect, std::string_view utf8, const TextStyle& style, FontRenderer* font = nullptr);
    float measureText(std::string_view utf8, float pixelSize) { return text_.measure(utf8, pixelSize); }

    // Resolves the samples into the picture (and reads it back offscreen).
    void endFrame();
    // The last picture; on an on-screen surface read back from GL at the
    // first call after its endFrame().
    const FrameBuffer& frame() const;
    // Draws the last picture into the GL surface's on-screen framebuffer
    // (framebuffer 0), scaled into the rectangle at (x, y) of width x height
    // (GL pixels, y up). For a surface that shows on screen; no read-back.
    void presentOnScreen(int x, int y, int width, int height);
    FontRenderer& font() { return text_.font(); }
    // The GL renderer and version strings ("" before the first frame).
    const std::string& deviceName() const { return deviceName_; }

private:
    struct Gpu;  // the parts that hold GL objects, made with the context

    bool ensureResources();
    // Draws the collected 3D draws over the part of the picture they cover.
    void flush3D();
    PixelRect toFrame(PixelRect screenRect) const;
    void reportError(const std::string& text) const;
    void readBack() const;
    void reportGlError() const;

    mutable FrameBuffer frame_;
    mutable bool readPending_ = false;  // the resolved picture is not in frame_ yet
    PinholeCamera camera_;
    Matrix4 viewProjection_;
    Vec3 eye_{};
    SceneLights lights_;
    UiText text_;
    ErrorHandler onError_;
    mutable bool glErrorReported_ = false;
    bool inFrame_ = false;
    float uiScale_ = 1;
    std::string deviceName_;
    std::shared_ptr<const MeshData> quad_, box_;
    CoveredArea covered_;

    GlContext* context_ = nullptr;
    std::unique_ptr<Gpu> gpu_;
};

}  // namespace engine::gl
