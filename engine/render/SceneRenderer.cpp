/*
 * Turns the node tree of a world into one finished frame through renderer_. draw() sizes the
 * frame, builds the view, gathers the lights and opens the frame, then runs the 3D surfaces, the
 * particle sprites and the canvases in that order, since later passes are painted over earlier
 * ones. Each pass first collects what it will draw into a member list and then submits it, so
 * sorting happens before any drawing. Those lists are cleared at the start of their pass and hold
 * raw pointers into the world, so they mean nothing once the world changes.
 */
#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/Camera.h"
#include "engine/Font.h"
#include "engine/Layers.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Texture.h"
#include "engine/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

namespace engine {
namespace {

Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A button without a picture of its own still shows where it can be pressed.
constexpr Color kButtonPlate{0.93f, 0.93f, 0.93f, 0.92f};

// Components are tested in the node's own order and the first live, enabled match wins, so a
// disabled one does not hide an enabled one behind it. Returns null when there is none.
template <class T>
const T* enabledComponent(const Node& node) {
    for (const auto& c : node.components())
        if (auto* t = dynamic_cast<const T*>(c.get()); t && !t->isDestroyed() && t->enabled()) return t;
    return nullptr;
}

// An integer hash to [0, 1): independent numbers per particle and purpose.
float unitHash(int i, int salt) {
    // The arithmetic is unsigned so that overflow wraps instead of being undefined.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 0x9E3779B1u + static_cast<std::uint32_t>(salt) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Only the top 24 bits are kept because a float holds them exactly. The largest result is
    // (2^24 - 1) / 2^24; converting all 32 bits could round up to 1 and break the half-open range.
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

// The largest rect of the picture's shape inside `rect`, centred.
PixelRect fitted(PixelRect rect, const Image& picture) {
    // Returning early keeps the divisions below away from zero sizes.
    if (picture.width <= 0 || picture.height <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    // The smaller ratio wins so both sides fit. A 200x100 picture in a 100x100 rect gets min(0.5,
    // 1) = 0.5, so it becomes 100x50 and starts 25 pixels below the rect's top.
    const float scale = std::min(rect.width / static_cast<float>(picture.width), rect.height / static_cast<float>(picture.height));
    const float w = picture.width * scale, h = picture.height * scale;
    return {rect.x + (rect.width - w) * 0.5f, rect.y + (rect.height - h) * 0.5f, w, h};
}

TextStyle styleOf(const UiText& text) {
    // The nine alignments run row by row, three to a row: 5 gives horizontal 5 % 3 = 2 and
    // vertical 5 / 3 = 1. The clamp keeps both casts within 0 to 2 for an out-of-range value.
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
    // The renderer gets a copy first; the move on the next line empties `handler`, so the two
    // calls cannot swap their arguments.
    renderer_.setErrorHandler(handler);
    textures_.setErrorHandler(std::move(handler));
}

// Walks from the node itself towards the root and takes the first UiRect. A node with both a
// UiRect and a Canvas yields its rect, while a Canvas without one ends the walk, so rects outside
// that canvas are not picked up.
PixelRect SceneRenderer::uiPixelRect(const Node& node, int screenHeight) {
    for (const Node* n = &node; n; n = n->parent()) {
        if (const UiRect* r = n->getComponent<UiRect>()) {
            const Rect v = r->visualRect();
            // UI rects have y pointing up, so the top edge is yMax: on a screen 800 high, a yMax
            // of 700 becomes y = 100.
            return {v.x, static_cast<float>(screenHeight) - v.yMax(), v.width, v.height};
        }
        if (n->getComponent<Canvas>()) break;
    }
    const Screen& s = node.world().screen();
    return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void SceneRenderer::draw(World& world, const Image* background, float scale) {
    const Screen& screen = world.screen();
    const int screenHeight = std::max(1, screen.height);
    // Written as a negation so that NaN, which fails every comparison, also falls back to 1, along
    // with zero, negative and enlarging scales.
    if (!(scale > 0 && scale < 1)) scale = 1;
    // The UI is laid out in screen pixels; the renderer scales it to the frame.
    const int width = std::max(1, static_cast<int>(std::lround(std::max(1, screen.width) * scale)));
    const int height = std::max(1, static_cast<int>(std::lround(screenHeight * scale)));
    // Resizes only on a change of size; the constructor starts at 1x1, so a larger first frame
    // goes through here.
    if (renderer_.frame().width() != width || renderer_.frame().height() != height) renderer_.resize(width, height);
    renderer_.setUiScale(scale);

    const Camera* camera = Camera::drawing(world);
    // The projection uses the frame's scaled size, not the screen's, so 3D content lands on the
    // right pixels of a reduced frame.
    PinholeCamera view = camera ? PinholeCamera::fromFieldOfView(camera->fieldOfView, width, height,
                                                                 camera->nearClipPlane, camera->farClipPlane)
                                : PinholeCamera::fromFieldOfView(60, width, height);
    // The pose must be set before the lights are gathered, because the default key light is turned
    // by the view's rotation.
    if (camera) view.setPose(camera->node().position(), camera->node().rotation());
    gatherSceneLights(world, view.rotation(), lights_);
    if (!renderer_.beginFrame(view, camera ? camera->backgroundColor : Color{0, 0, 0, 1}, lights_)) return;
    if (background && !background->empty() && (!camera || camera->arCamera)) renderer_.drawBackground(*background);

    drawSurfaces(world, view);
    drawParticles(world);

    canvases_.clear();
    for (Node* root : world.roots())
        root->visit(false, [&](const Node& n) {
            if (const Canvas* c = enabledComponent<Canvas>(n)) canvases_.push_back(c);
            return true;
        });
    // A stable sort keeps canvases of equal sortOrder in the order the tree was visited, so their
    // overlap does not change between frames.
    std::stable_sort(canvases_.begin(), canvases_.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (const Canvas* c : canvases_) drawCanvas(*c, screenHeight);
    renderer_.endFrame();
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
                // Depth is taken at the node's origin, so all primitives of one mesh share it and
                // the stable sorts keep them in file order.
                addSurfaces(*mesh, camera.toCameraSpace(n.position()).z);
            }
            return true;
        });
    // Near to far, so the depth test spares the GPU the hidden fragments.
    std::stable_sort(opaque_.begin(), opaque_.end(), [](const Surface& a, const Surface& b) { return a.depth < b.depth; });
    for (const Surface& s : opaque_) drawSurface(s);
    // Blending needs what lies behind to be in the frame already, hence the opposite order and the
    // place after the opaque surfaces.
    std::stable_sort(translucent_.begin(), translucent_.end(),
                     [](const Surface& a, const Surface& b) { return a.depth > b.depth; });
    for (const Surface& s : translucent_) drawSurface(s);
}

// How the renderer's material and the file's combine (docs/rendering.md):
// colours multiply, the renderer's picture replaces the file's, and a
// renderer colour below full alpha makes any surface translucent so fades work.
void SceneRenderer::addSurfaces(const MeshRenderer& mesh, float depth) {
    const Material& m = mesh.drawnMaterial();
    gl::SurfaceStyle base;
    base.color = multiply(m.color, TextureCache::tint(m.mainTexture));
    base.texture = textures_.image(m.mainTexture);
    if (base.color.a <= 0) return;  // fully transparent (bottle masks): nothing to draw
    const bool faded = base.color.a < 1;
    if (!mesh.mesh) {
        // Built-in shapes: texel alpha blends; quads (pictures, captions,
        // masks) are unlit and two-sided, boxes lit and one-sided.
        base.alphaMode = AlphaMode::Blend;
        base.lit = mesh.isBox();
        base.doubleSided = !mesh.isBox();
        base.translucent = faded;
        (faded ? translucent_ : opaque_).push_back({&mesh, 0, depth, base});
        return;
    }
    const auto& primitives = mesh.mesh->data->primitives;
    for (std::size_t i = 0; i < primitives.size(); ++i) {
        const MeshMaterial& file = primitives[i].material;
        // Starting from a copy of `base` carries the renderer's colour and picture into every
        // primitive; the file's own values go into separate fields.
        gl::SurfaceStyle style = base;
        style.fileTexture = file.baseColorTexture;
        style.fileSampling = file.baseColorSampling;
        style.baseColor = file.baseColor;
        style.emissive = file.emissive;
        style.alphaMode = file.alphaMode;
        style.alphaCutoff = file.alphaCutoff;
        style.doubleSided = file.doubleSided;
        style.lit = !file.unlit;
        style.translucent = faded || file.alphaMode == AlphaMode::Blend;
        (style.translucent ? translucent_ : opaque_).push_back({&mesh, i, depth, std::move(style)});
    }
}

void SceneRenderer::drawSurface(const Surface& s) {
    const Node& node = s.renderer->node();
    Vec3 scale = node.lossyScale();
    // Built-in shapes carry their dimensions in `size`, which multiplies the node's scale; file
    // meshes use the node's scale alone.
    if (!s.renderer->mesh) scale = Vec3::scaled(scale, s.renderer->size);
    const gl::Matrix4 model = gl::Matrix4::pose(node.position(), node.rotation(), scale);
    // This choice must match the one in addSurfaces, since s.primitive is an index into the chosen
    // mesh (0 for built-in shapes).
    const std::shared_ptr<const MeshData>& data =
        s.renderer->mesh ? s.renderer->mesh->data : (s.renderer->isBox() ? renderer_.boxMesh() : renderer_.quadMesh());
    renderer_.drawPrimitive(data, s.primitive, model, s.style);
}

// Each playing effect throws sparks from its node: a fixed set of particles
// on looping paths (up and out, falling back, fading), placed by the
// effect's own time so a paused or replayed show shows the same sparks.
void SceneRenderer::drawParticles(World& world) {
    sprites_.clear();
    for (Node* root : world.roots())
        root->visit(false, [&](const Node& n) {
            if (n.layer() == Layers::kInvisible) return true;
            const ParticleSystem* effect = enabledComponent<ParticleSystem>(n);
            if (!effect || !effect->isPlaying()) return true;
            constexpr int kCount = 48;
            constexpr float kLife = 1.4f;
            const float scale = std::max(1e-4f, n.lossyScale().x);
            const Vec3 origin = n.position();
            const float t = effect->time();
            for (int i = 0; i < kCount; ++i) {
                // A fixed pseudo-random direction, speed and start per particle.
                const float a = unitHash(i, 1) * 2 * kPi, b = unitHash(i, 2), c = unitHash(i, 3);
                // `b` shifts each particle's start so they do not all leave together. With b = 0.5
                // and t = 1, fmod(1.7, 1.4) = 0.3, which is an age of about 0.21.
                const float age = std::fmod(t + b * kLife, kLife) / kLife;  // 0..1
                const float speed = 0.25f + 0.25f * c;
                const float out = 0.3f + 0.5f * unitHash(i, 4);
                const Vec3 velocity{std::cos(a) * out * speed, (0.7f + 0.6f * c) * speed, std::sin(a) * out * speed};
                const float s = age * kLife;
                // The path is built in world axes and scaled by the node's x scale alone, so
                // turning the node does not tilt the sparks.
                const Vec3 p = origin + (velocity * s + Vec3{0, -0.35f * s * s, 0}) * scale;
                // Opacity is zero at both ends of the loop, which hides the jump back to the
                // origin. It climbs over the first eighth of the life to 0.875, then falls
                // steadily.
                const float fade = (1 - age) * std::min(1.0f, age * 8);
                sprites_.push_back({p, 0.05f * scale * (1 - 0.5f * age), {1.0f, 0.82f - 0.3f * age, 0.45f, fade}});
            }
            return true;
        });
    renderer_.drawSprites(sprites_);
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
    // The image, plate and text of a node all share this rect, and the text is drawn last so that
    // it stays on top.
    const PixelRect rect = uiPixelRect(node, screenHeight);
    if (image) {
        Color tint = multiply(image->color, TextureCache::tint(image->texture));
        if (button) tint = multiply(tint, button->tint());
        if (const Image* picture = textures_.image(image->texture))
            renderer_.drawImage2D(image->preserveAspect ? fitted(rect, *picture) : rect, *picture, tint,
                                  image->cornerRadius);
        else
            renderer_.drawRect2D(rect, tint, image->cornerRadius);
    } else if (button) {
        // Reached only without an enabled UiImage; a button with one shows its state by tinting
        // that image instead.
        renderer_.drawRect2D(rect, multiply(kButtonPlate, button->tint()));
    }
    if (text && !text->text.empty())
        renderer_.drawText(rect, text->text, styleOf(*text), text->font ? textures_.font(text->font->file) : nullptr);
}

}  // namespace engine
