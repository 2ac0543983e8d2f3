#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/Texture.h"
#include "engine/World.h"
#include "engine/render/SceneLighting.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
Color shaded(Color c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }
constexpr float kAmbient = 0.62f;

// A button without a picture of its own still shows where it can be pressed.
constexpr Color kButtonPlate{0.93f, 0.93f, 0.93f, 0.92f};

template <class T>
const T* enabledComponent(const Node& node) {
    for (const auto& c : node.components())
        if (auto* t = dynamic_cast<const T*>(c.get()); t && !t->isDestroyed() && t->enabled()) return t;
    return nullptr;
}

TextStyle styleOf(const UiText& text) {
    const int a = std::clamp(static_cast<int>(text.alignment), 0, 8);
    TextStyle style;
    style.pixelSize = static_cast<float>(std::max(1, text.fontSize));
    style.color = text.color;
    style.horizontal = static_cast<HorizontalAlignment>(a % 3);
    style.vertical = static_cast<VerticalAlignment>(a / 3);
    style.wordWrap = true;
    return style;
}

}  // namespace

SceneRenderer::SceneRenderer(const std::string& fontPath) : renderer_(1, 1, fontPath) {}

void SceneRenderer::setErrorHandler(ErrorHandler handler) {
    renderer_.setErrorHandler(handler);
    textures_.setErrorHandler(std::move(handler));
}

PixelRect SceneRenderer::uiPixelRect(const Node& node, int screenHeight) {
    for (const Node* n = &node; n; n = n->parent()) {
        if (const UiRect* r = n->getComponent<UiRect>()) {
            const Rect v = r->visualRect();
            return {v.x, static_cast<float>(screenHeight) - v.yMax(), v.width, v.height};
        }
        if (n->getComponent<Canvas>()) break;
    }
    const Screen& s = node.world().screen();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void SceneRenderer::draw(World& world, const Image* background) {
    const Screen& screen = world.screen();
    const int width = std::max(1, screen.width), height = std::max(1, screen.height);
    if (renderer_.frame().width() != width || renderer_.frame().height() != height) renderer_.resize(width, height);

    const Camera* camera = Camera::drawing(world);
    PinholeCamera view = camera ? PinholeCamera::fromFieldOfView(camera->fieldOfView, width, height,
                                                                 camera->nearClipPlane, camera->farClipPlane)
                                : PinholeCamera::fromFieldOfView(60, width, height);
    if (camera) view.setPose(camera->node().position(), camera->node().rotation());
    renderer_.beginFrame(view, camera ? camera->backgroundColor : Color{0, 0, 0, 1});
    if (background && !background->empty() && (!camera || camera->arCamera)) renderer_.drawBackground(*background);

    lightTint_ = sceneLightTint(world);
    drawSurfaces(world, view);

    canvases_.clear();
    for (Node* root : world.roots())
        root->visit(false, [&](const Node& n) {
            if (const Canvas* c = enabledComponent<Canvas>(n)) canvases_.push_back(c);
            return true;
        });
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* c : canvases_) drawCanvas(*c, height);
}

void SceneRenderer::drawSurfaces(World& world, const PinholeCamera& camera) {
    opaque_.clear();
    translucent_.clear();
    for (Node* root : world.roots())
        root->visit(false, [&](const Node& n) {
            if (n.layer() == Layers::kInvisible) return true;
            for (const auto& c : n.components()) {
                auto* mesh = dynamic_cast<const MeshRenderer*>(c.get());
                if (!mesh || mesh->isDestroyed() || !mesh->enabled()) continue;
                const Material& m = mesh->drawnMaterial();
                const float alpha = m.color.a * TextureCache::tint(m.mainTexture).a;
                Surface s{mesh, camera.toCameraSpace(n.position()).z};
                (alpha < 1 ? translucent_ : opaque_).push_back(s);
            }
            return true;
        });
    for (const Surface& s : opaque_) drawSurface(*s.renderer);
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const Surface& a, const Surface& b) { return a.depth > b.depth; });
    for (const Surface& s : translucent_) drawSurface(*s.renderer);
}

// A fixed key light from above, left and behind the viewer, in camera space:
// box faces turned towards it are lit fully, the others keep an ambient
// share, so boxes read as solids rather than flat outlines.
float SceneRenderer::shade(Vec3 worldNormal) const {
    const Vec3 toLight = Vec3{-0.4f, 0.7f, -0.6f}.normalized();
    const Vec3 n = renderer_.camera().rotation().inverse() * worldNormal;
    const float lit = std::abs(dot(n, toLight));
    return kAmbient + (1 - kAmbient) * lit;
}

void SceneRenderer::drawSurface(const MeshRenderer& mesh) {
    const Node& node = mesh.node();
    const Material& m = mesh.drawnMaterial();
    const Color color = multiply(m.color, TextureCache::tint(m.mainTexture));
    const Image* texture = textures_.image(m.mainTexture);
    const Quat rotation = node.rotation();
    const Vec3 h = mesh.size * 0.5f;
    if (mesh.mesh) return drawMeshTriangles(mesh, color, texture);
    if (!mesh.isBox()) {
        const std::array<Vec3, 4> corners{node.transformPoint({-h.x, -h.y, 0}), node.transformPoint({h.x, -h.y, 0}),
                                          node.transformPoint({h.x, h.y, 0}), node.transformPoint({-h.x, h.y, 0})};
        renderer_.drawQuad(corners, color, texture);  // pictures and panels: unshaded
        return;
    }
    // Each face: its outward normal and its corners as seen from outside
    // (bottom-left, bottom-right, top-right, top-left), so the texture stands upright.
    struct Face {
        Vec3 normal;
        std::array<Vec3, 4> corners;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {{{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}}}},
        {{0, 0, 1}, {{{h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}}}},
        {{1, 0, 0}, {{{h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}}}},
        {{-1, 0, 0}, {{{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}}}},
        {{0, 1, 0}, {{{-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}}}},
        {{0, -1, 0}, {{{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}}}},
    };
    const Vec3 eye = renderer_.camera().position();
    for (const Face& f : faces) {
        const Vec3 normal = rotation * f.normal;
        const Vec3 centre = node.transformPoint(Vec3::scaled(f.normal, h));
        if (dot(normal, centre - eye) >= 0) continue;  // turned away from the camera
        std::array<Vec3, 4> corners;
        for (int i = 0; i < 4; ++i) corners[i] = node.transformPoint(f.corners[i]);
        renderer_.drawQuad(corners, multiply(shaded(color, shade(normal)), lightTint_), texture);
    }
}

// glTF triangles, each flat in the material's colour (times the glTF base
// colour and the mean of its vertex colours) and shaded like a box face.
void SceneRenderer::drawMeshTriangles(const MeshRenderer& renderer, Color color, const Image* texture) {
    const Node& node = renderer.node();
    const Quat rotation = node.rotation();
    for (const MeshPrimitive& p : renderer.mesh->data->primitives) {
        const Image* picture = texture ? texture : p.material.baseColorTexture.get();
        const Color base = multiply(color, p.material.baseColor);
        for (std::size_t t = 0; t + 2 < p.indices.size(); t += 3) {
            std::array<Vec3, 3> corners;
            Vec3 normal{};
            Color mean{0, 0, 0, 0};
            SurfaceVertex v[3];
            for (int k = 0; k < 3; ++k) {
                const std::uint32_t i = p.indices[t + k];
                corners[k] = node.transformPoint(p.positions[i]);
                normal += p.normals[i];
                const Color c = p.colors.empty() ? Color{} : p.colors[i];
                mean = {mean.r + c.r / 3, mean.g + c.g / 3, mean.b + c.b / 3, mean.a + c.a / 3};
                v[k] = {renderer_.camera().toCameraSpace(corners[k]), p.uvs.empty() ? 0 : p.uvs[i].x,
                        p.uvs.empty() ? 0 : 1 - p.uvs[i].y};
            }
            const Color c = multiply(shaded(multiply(base, mean), shade(rotation * normal.normalized())), lightTint_);
            renderer_.drawTriangle(v, c, picture);
        }
    }
}

void SceneRenderer::drawCanvas(const Canvas& canvas, int screenHeight) {
    const Node& root = canvas.node();
    root.visit(false, [&](const Node& n) {
        // A canvas inside this one is drawn in its own turn.
        if (&n != &root && enabledComponent<Canvas>(n)) return true;
        drawUiNode(n, screenHeight);
        return true;
    });
}

void SceneRenderer::drawUiNode(const Node& node, int screenHeight) {
    const UiImage* image = enabledComponent<UiImage>(node);
    const UiButton* button = enabledComponent<UiButton>(node);
    const UiText* text = enabledComponent<UiText>(node);
    if (!image && !button && !text) return;
    const PixelRect rect = uiPixelRect(node, screenHeight);
    if (image) {
        Color tint = multiply(image->color, TextureCache::tint(image->texture));
        if (button) tint = multiply(tint, button->tint());
        if (const Image* picture = textures_.image(image->texture))
            renderer_.drawImage2D(rect, *picture, tint);
        else
            renderer_.drawRect2D(rect, tint);
    } else if (button) {
        renderer_.drawRect2D(rect, multiply(kButtonPlate, button->tint()));
    }
    if (text && !text->text.empty()) renderer_.drawText(rect, text->text, styleOf(*text));
}

}  // namespace engine
