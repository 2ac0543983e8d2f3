#include "engine/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <iostream>

#include "engine/render/gl/BuiltinMeshes.h"
#include "engine/render/gl/CameraBackground.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlyphAtlas.h"
#include "engine/render/gl/MeshPass.h"
#include "engine/render/gl/RenderTargets.h"
#include "engine/render/gl/TextureStore.h"
#include "engine/render/gl/UiBatch.h"

namespace engine::gl {

struct GlRenderer::Gpu {
    MeshPass meshes;
    SpritePass sprites;
    UiBatch ui;
    GlyphAtlas glyphs;
    TextureStore textures;
    RenderTargets targets;
    CameraBackground background;
};

GlRenderer::GlRenderer(int width, int height, const std::string& fontPath) : frame_(width, height), text_(fontPath) {
    camera_ = PinholeCamera::fromFieldOfView(60, frame_.width(), frame_.height());
    quad_ = makeBuiltinQuad();
    box_ = makeBuiltinBox();
}

GlRenderer::~GlRenderer() {
    if (!context_) return;
    context_->makeCurrent();
    gpu_.reset();
}

void GlRenderer::resize(int width, int height) {
    // The last picture is read before its buffer takes the new size, as if it had been read at once.
    if (readPending_ && (width != frame_.width() || height != frame_.height())) frame();
    frame_.resize(width, height);
}

void GlRenderer::reportError(const std::string& text) const {
    if (onError_) onError_(text);
    else std::cerr << text << '\n';
}

bool GlRenderer::ensureResources() {
    if (gpu_) {
        context_->makeCurrent();
        return true;
    }
    if (glErrorReported_) return false;
    std::string error;
    context_ = GlContext::acquire(error);
    if (!context_) {
        glErrorReported_ = true;
        reportError(error + "; no frame is drawn");
        return false;
    }
    // Every program is built now (the mesh programs' first one as a probe),
    // so that a driver unable to build them fails at once.
    auto gpu = std::make_unique<Gpu>();
    std::string why;
    if (!(gpu->meshes.init(why) && gpu->sprites.init(why) && gpu->ui.init(why))) {
        gpu.reset();
        glErrorReported_ = true;
        reportError("GL shaders do not build: " + why);
        context_ = nullptr;
        return false;
    }
    gpu_ = std::move(gpu);
    deviceName_ = context_->describe();
    return true;
}

bool GlRenderer::beginFrame(const PinholeCamera& camera, Color clearColor, const SceneLights& lights) {
    camera_ = camera;
    lights_ = lights;
    inFrame_ = ensureResources();
    readPending_ = false;  // the new picture replaces the last one
    if (!inFrame_) {
        frame_.clear({0, 0, 0, 1});
        return false;
    }
    const int w = frame_.width(), h = frame_.height();
    gpu_->targets.ensure(w, h, [this](const std::string& text) { reportError(text); });
    gpu_->ui.setTarget(w, h);
    viewProjection_ = Matrix4::projection(camera) * Matrix4::view(camera.position(), camera.rotation());
    eye_ = camera.position();
    // The picture is made in the single-sampled target; only the part the 3D
    // scene covers goes through the multisampled one (see flush3D).
    gpu_->targets.bindPicture();
    glViewport(0, 0, w, h);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gpu_->ui.clear();
    gpu_->meshes.clear();
    gpu_->sprites.clear();
    covered_.reset();
    return true;
}

void GlRenderer::drawBackground(const Image& image) {
    if (!inFrame_ || image.empty()) return;
    flush3D();
    gpu_->ui.flush();
    gpu_->background.draw(image, frame_.width(), frame_.height(), gpu_->targets, gpu_->ui);
}

void GlRenderer::drawPrimitive(const std::shared_ptr<const MeshData>& mesh, std::size_t primitive,
                               const Matrix4& model, const SurfaceStyle& style) {
    if (!inFrame_ || !mesh || primitive >= mesh->primitives.size()) return;
    covered_.add(viewProjection_ * model, mesh->boundsMin, mesh->boundsMax, 2, static_cast<float>(frame_.width()),
                 static_cast<float>(frame_.height()));
    gpu_->meshes.add(mesh, primitive, model, style);
}

void GlRenderer::drawSprites(const std::vector<Sprite>& sprites) {
    if (!inFrame_ || sprites.empty()) return;
    for (const Sprite& sp : sprites) {
        const float r = sp.size;
        covered_.add(viewProjection_ * Matrix4::pose(sp.position, Quat::identity()), {-r, -r, -r}, {r, r, r}, 2,
                     static_cast<float>(frame_.width()), static_cast<float>(frame_.height()));
    }
    gpu_->sprites.add(sprites);
}

void GlRenderer::flush3D() {
    Gpu& gpu = *gpu_;
    if (gpu.meshes.empty() && gpu.sprites.empty()) return;
    gpu.ui.flush();
    const int w = frame_.width(), h = frame_.height();
    const GlArea area = covered_.pixels(w, h);
    if (area.x1 > area.x0 && area.y1 > area.y0) {
        // The covered part: a multisampled copy of the picture under it
        // (clear colour and background), the 3D scene over it, then resolved
        // back in place.
        gpu.targets.beginCovered(area);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        gpu.ui.drawOpaque({0, 0, fw, fh}, 0, 1, 1, 0, gpu.targets.picture());  // GL rows run up: v = 1 at the top
        if (!gpu.meshes.empty()) {
            std::string why;
            gpu.meshes.draw(viewProjection_, eye_, lights_, gpu.textures, why);
            if (!why.empty() && !glErrorReported_) {
                glErrorReported_ = true;
                reportError("GL shaders do not build: " + why);
            }
        }
        if (!gpu.sprites.empty()) gpu.sprites.draw(viewProjection_, camera_.rotation());
        gpu.targets.resolveCovered(area);
    }
    gpu.meshes.clear();
    gpu.sprites.clear();
    covered_.reset();
}

// From 2D screen units to frame pixels. With a scale of 1.5, a rectangle at (10, 20) of 100 x 40
// becomes (15, 30) of 150 x 60.
PixelRect GlRenderer::toFrame(PixelRect r) const {
    if (uiScale_ == 1) return r;
    return {r.x * uiScale_, r.y * uiScale_, r.width * uiScale_, r.height * uiScale_};
}

void GlRenderer::drawRect2D(PixelRect rect, Color color, float cornerRadius) {
    if (!inFrame_ || color.a <= 0) return;
    flush3D();
    gpu_->ui.quad(toFrame(rect), 0, 0, 0, 0, color, UiBatch::Mode::Color, 0, cornerRadius * uiScale_);
}

void GlRenderer::drawImage2D(PixelRect rect, const Image& image, Color tint, float cornerRadius) {
    if (!inFrame_ || image.empty()) return;
    flush3D();
    gpu_->ui.quad(toFrame(rect), 0, 0, 1, 1, tint, UiBatch::Mode::Image, gpu_->textures.texture(image, false),
                  cornerRadius * uiScale_);
}

void GlRenderer::drawText(PixelRect rect, std::string_view utf8, const TextStyle& style, FontRenderer* chosen) {
    if (!inFrame_ || utf8.empty()) return;
    FontRenderer* font = text_.pick(chosen, [this](const std::string& text) { reportError(text); });
    if (!font) return;
    flush3D();
    text_.draw(rect, utf8, style, *font, uiScale_, gpu_->glyphs, gpu_->ui);
}

void GlRenderer::endFrame() {
    if (!inFrame_) return;
    flush3D();
    gpu_->ui.flush();
    inFrame_ = false;
    readPending_ = true;
    // An offscreen surface (the desktop's) shows nothing itself: every frame
    // is read back at once. A surface on screen (a page's canvas) shows the
    // frame from GL and reads it only when something asks (a photo).
    if (!context_->surface().showsOnScreen()) readBack();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    reportGlError();
}

const FrameBuffer& GlRenderer::frame() const {
    if (readPending_) {
        context_->makeCurrent();  // a window may have made its own current since the frame was drawn
        readBack();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        reportGlError();
    }
    return frame_;
}

void GlRenderer::readBack() const {
    readPending_ = false;
    gpu_->targets.readBack(frame_);
}

void GlRenderer::presentOnScreen(int x, int y, int width, int height) {
    if (!context_ || !gpu_ || !gpu_->targets.ready()) return;
    context_->makeCurrent();
    gpu_->targets.presentOnScreen(x, y, width, height);
    reportGlError();
}

// The first GL error of the run, once: later ones are most likely its echoes.
void GlRenderer::reportGlError() const {
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !glErrorReported_) {
        glErrorReported_ = true;
        reportError("GL error " + std::to_string(e) + " while drawing the frame");
    }
}

}  // namespace engine::gl
