// Draws one frame of the AR view with OpenGL ES 3 offscreen: the camera
// image as background, lit meshes through the AR camera with a depth test,
// camera-facing particle sprites, then the 2D UI (rectangles, images, text)
// blended on top; endFrame() reads the picture back into frame(), which
// photo capture, frame output and video read. The 3D draws are collected
// and drawn 4x multisampled over the part of the screen they cover, then
// resolved into the picture before the UI: antialiased edges at the cost of
// that part only. Call order: beginFrame, background, 3D, UI, endFrame.
// SceneRenderer drives it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Mesh.h"
#include "engine/render/FontRenderer.h"
#include "engine/render/FrameBuffer.h"
#include "engine/render/Image.h"
#include "engine/render/PinholeCamera.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextStyle.h"
#include "engine/render/gl/Matrix4.h"

namespace engine::gl {

class GlContext;

// How one primitive is drawn.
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

class GlRenderer {
public:
    using ErrorHandler = std::function<void(const std::string&)>;

    GlRenderer(int width, int height, const std::string& fontPath = kDefaultFontPath);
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
    // Camera-facing sprites: soft round dots of `size` world units.
    struct Sprite {
        Vec3 position;
        float size;
        Color color;  // sRGB, alpha blends
    };
    void drawSprites(const std::vector<Sprite>& sprites);

    // Screen pixels, x right, y down, origin top-left; alpha blends. A
    // corner radius (screen pixels) rounds the rectangle's corners, with an
    // antialiased edge.
    void drawRect2D(PixelRect rect, Color color, float cornerRadius = 0);
    void drawImage2D(PixelRect rect, const Image& image, Color tint = {1, 1, 1, 1}, float cornerRadius = 0);
    // In `font` when given (it must stay alive while the renderer does),
    // else, or when it cannot be read (reported once), in the renderer's own.
    void drawText(PixelRect rect, std::string_view utf8, const TextStyle& style, FontRenderer* font = nullptr);
    float measureText(std::string_view utf8, float pixelSize);

    // Resolves the samples and reads the picture into frame().
    void endFrame();
    const FrameBuffer& frame() const { return frame_; }
    FontRenderer& font() { return font_; }
    // The GL renderer and version strings ("" before the first frame).
    const std::string& deviceName() const { return deviceName_; }

private:
    struct GpuMesh;
    struct Programs;
    struct UiVertex {
        float x, y, u, v;
        float r, g, b, a;
        float localX, localY;            // from the rectangle's centre, frame pixels
        float halfWidth, halfHeight, radius;  // the rounded rectangle; radius 0: square corners
    };
    enum class UiMode { Color = 0, Image = 1, Coverage = 2 };

    struct PendingDraw {
        std::shared_ptr<const MeshData> mesh;
        std::size_t primitive;
        Matrix4 model;
        SurfaceStyle style;
    };
    void addToBounds(const Matrix4& model, Vec3 lo, Vec3 hi, float grow);
    void flush3D();
    struct FrameBlock;
    void fillFrameBlock();
    void drawMeshes();
    void drawSpritesNow(const std::vector<Sprite>& sprites);
    // A picture drawn over `rect` as it is, nothing blended (the background, copies).
    void drawOpaqueQuad(PixelRect rect, float u0, float v0, float u1, float v1, unsigned tex);
    bool ensureResources();
    void ensureTargets();
    GpuMesh& gpuMesh(const std::shared_ptr<const MeshData>& mesh);
    // The picture as a mipmapped texture: sRGB-decoding for lit meshes, plain for the UI.
    unsigned texture(const Image& image, bool srgb);
    // `rect` in frame pixels.
    void uiQuad(PixelRect rect, float u0, float v0, float u1, float v1, Color color, UiMode mode, unsigned tex,
                float radius = 0);
    PixelRect toFrame(PixelRect screenRect) const;
    void flushUi();
    void reportError(const std::string& text);
    struct GlyphSlot {
        float u0, v0, u1, v1;
        bool ok = false;
    };
    GlyphSlot glyphSlot(FontRenderer& font, char32_t codepoint, int size);
    bool fontUsable(FontRenderer& font);
    // A sampler object with these settings, made once.
    unsigned sampler(const TextureSampling& sampling);

    FrameBuffer frame_;
    PinholeCamera camera_;
    Matrix4 viewProjection_;
    Vec3 eye_{};
    SceneLights lights_;
    FontRenderer font_;
    TextLayout layout_;
    std::vector<char32_t> codepoints_;
    ErrorHandler onError_;
    bool glErrorReported_ = false;
    bool inFrame_ = false;
    float uiScale_ = 1;
    std::string deviceName_;

    GlContext* context_ = nullptr;
    std::unique_ptr<Programs> programs_;
    unsigned msFbo_ = 0, msColor_ = 0, msDepth_ = 0, resolveFbo_ = 0, resolveColor_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    unsigned backgroundTexture_ = 0;
    int backgroundWidth_ = 0, backgroundHeight_ = 0;
    std::vector<std::uint8_t> backgroundRows_;  // a screen-size camera image, widened and flipped for upload
    unsigned uiVao_ = 0, uiVbo_ = 0, spriteVao_ = 0, spriteVbo_ = 0;
    unsigned frameUbo_ = 0;
    std::array<int, 3> lightCounts_{};  // directional, point and spot lights in the frame block
    std::vector<UiVertex> uiVertices_;
    UiMode uiMode_ = UiMode::Color;
    unsigned uiTexture_ = 0;
    bool blendUi_ = true;
    unsigned glyphAtlas_ = 0;
    int atlasX_ = 0, atlasY_ = 0, atlasRow_ = 0;
    std::unordered_map<std::uint64_t, GlyphSlot> glyphs_;  // by font, size and code point
    std::vector<const FontRenderer*> glyphFonts_;          // a font's place here keys its glyphs
    std::vector<const FontRenderer*> fontErrorsReported_;
    std::unordered_map<const Image*, unsigned> textures_, uiTextures_;
    std::vector<std::pair<TextureSampling, unsigned>> samplers_;
    std::vector<std::shared_ptr<const Image>> heldImages_;  // keeps keyed pictures alive
    std::unordered_map<const MeshData*, std::unique_ptr<GpuMesh>> meshes_;
    std::vector<std::shared_ptr<const MeshData>> heldMeshes_;
    std::shared_ptr<const MeshData> quad_, box_;
    std::vector<std::uint8_t> readback_;
    std::vector<PendingDraw> pending_;
    std::vector<Sprite> pendingSprites_;
    std::array<float, 4> bounds_{};  // GL pixels (y up): x0, y0, x1, y1 of the 3D draws
};

}  // namespace engine::gl
