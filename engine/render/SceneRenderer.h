// Draws one world as the phone shows it, on the GPU: the camera image as
// background (scaled to fill), then every enabled mesh renderer on a drawn
// layer (glTF meshes, boxes and quads with their material, lit by the
// scene's lights) through the drawing camera, translucent ones far to near
// after the opaque ones, then the playing particle effects as camera-facing
// sprites, then every shown canvas (images, buttons, texts) by sortOrder.
// FrameService calls draw() in the frame's draw step; tests call it directly.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/PixelRect.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GlRenderer.h"

namespace engine {

class Camera;
class Canvas;
class MeshRenderer;
class Node;
class World;

class SceneRenderer {
public:
    using ErrorHandler = std::function<void(const std::string&)>;

    explicit SceneRenderer(const std::string& fontPath = defaultFontPath());
    // Font and texture errors; each is reported once.
    void setErrorHandler(ErrorHandler handler);

    // Draws `world` at its screen size times `scale` (the same picture,
    // smaller). `background` may be null (the camera's background colour is
    // shown instead).
    void draw(World& world, const Image* background, float scale = 1);

    const FrameBuffer& frame() const { return renderer_.frame(); }
    gl::GlRenderer& renderer() { return renderer_; }

    // The screen-pixel rect (y down) of a UI node: its UiRect as drawn, the
    // nearest ancestor's when it has none, else the whole screen.
    static PixelRect uiPixelRect(const Node& node, int screenHeight);

private:
    struct Surface {
        const MeshRenderer* renderer;
        std::size_t primitive;
        float depth;  // camera-space z of the node, for the translucent order
        gl::SurfaceStyle style;
    };
    void drawSurfaces(World& world, const PinholeCamera& camera);
    void addSurfaces(const MeshRenderer& mesh, float depth);
    void drawSurface(const Surface& surface);
    void drawParticles(World& world);
    void drawCanvas(const Canvas& canvas, int screenHeight);
    void drawUiNode(const Node& node, int screenHeight);

    gl::GlRenderer renderer_;
    TextureCache textures_;
    SceneLights lights_;
    std::vector<Surface> opaque_, translucent_;  // reused every frame
    std::vector<gl::GlRenderer::Sprite> sprites_;
    std::vector<const Canvas*> canvases_;
};

}  // namespace engine
