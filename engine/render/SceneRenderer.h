// Draws one world as the phone shows it: the camera image as background
// (scaled to fill), then every enabled renderer on a drawn layer (quads and
// boxes with their material's colour or texture, box faces shaded by a fixed
// key light so they read apart) through the drawing camera,
// translucent ones far to near after the opaque ones, then every shown canvas
// (images, buttons, texts) by sortOrder. FrameService calls draw() in the
// frame's draw step; tests call it directly.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/PixelRect.h"
#include "engine/render/TextureCache.h"

namespace engine {

class Camera;
class Canvas;
class MeshRenderer;
class Node;
class World;

class SceneRenderer {
public:
    using ErrorHandler = std::function<void(const std::string&)>;

    explicit SceneRenderer(const std::string& fontPath = kDefaultFontPath);
    // Font and texture errors; each is reported once.
    void setErrorHandler(ErrorHandler handler);

    // Draws `world` at its screen size. `background` may be null (the
    // camera's background colour is shown instead).
    void draw(World& world, const Image* background);

    const FrameBuffer& frame() const { return renderer_.frame(); }
    FrameRenderer& renderer() { return renderer_; }

    // The screen-pixel rect (y down) of a UI node: its UiRect as drawn, the
    // nearest ancestor's when it has none, else the whole screen.
    static PixelRect uiPixelRect(const Node& node, int screenHeight);

private:
    struct Surface {
        const MeshRenderer* renderer;
        float depth;  // camera-space z of the centre, for the translucent order
    };
    void drawSurfaces(World& world, const PinholeCamera& camera);
    void drawSurface(const MeshRenderer& mesh);
    void drawMeshTriangles(const MeshRenderer& renderer, Color color, const Image* texture);
    float shade(Vec3 worldNormal) const;
    void drawCanvas(const Canvas& canvas, int screenHeight);
    void drawUiNode(const Node& node, int screenHeight);

    FrameRenderer renderer_;
    TextureCache textures_;
    std::vector<Surface> opaque_, translucent_;  // reused every frame
    std::vector<const Canvas*> canvases_;
    Color lightTint_{1, 1, 1, 1};  // the scene lights' colour on solids this frame
};

}  // namespace engine
