/*
 * Owns two framebuffers of equal size and moves pixels between them and out of GL. After ensure(),
 * a frame is drawn into the picture; for the 3D part, beginCovered() switches to the multisampled
 * target and resolveCovered() brings that area back. These two belong together, since the first
 * turns the scissor test on and the second turns it off. readBack() and presentOnScreen() then
 * read the picture only.
 */
#include "engine/render/gl/RenderTargets.h"

#include <GLES3/gl3.h>

namespace engine::gl {
namespace {

constexpr int kSamples = 4;

}  // namespace

RenderTargets::~RenderTargets() { release(); }

void RenderTargets::release() {
    // ensure() creates all five objects together, so this one name stands for the whole set.
    if (!msFbo_) return;
    glDeleteRenderbuffers(1, &msColor_);
    glDeleteRenderbuffers(1, &msDepth_);
    glDeleteTextures(1, &resolveColor_);
    glDeleteFramebuffers(1, &msFbo_);
    glDeleteFramebuffers(1, &resolveFbo_);
    msFbo_ = msColor_ = msDepth_ = resolveFbo_ = resolveColor_ = 0;
}

void RenderTargets::ensure(int w, int h, const std::function<void(const std::string&)>& report) {
    // At an unchanged size the targets and their contents are kept; a new size starts with
    // undefined contents.
    if (w == width_ && h == height_ && msFbo_) return;
    release();
    width_ = w;
    height_ = h;
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    // The same format as the picture's texture, which a multisample resolve requires.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, kSamples, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);

    glGenTextures(1, &resolveColor_);
    glBindTexture(GL_TEXTURE_2D, resolveColor_);
    // Immutable storage cannot be resized, which is why a new size needs a new texture.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        report("GL: the " + std::to_string(w) + "x" + std::to_string(h) + " frame target is incomplete");
}

void RenderTargets::bindPicture() const { glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_); }

// The scissor limits the clear as well as the draws. Colour is not cleared, so the caller must
// first paint the whole area, or old pixels would be resolved into the picture.
void RenderTargets::beginCovered(GlArea a) const {
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glEnable(GL_SCISSOR_TEST);
    glScissor(a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0);
    // glClear obeys the depth mask, so with writes off the clear would do nothing.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
}

void RenderTargets::resolveCovered(GlArea a) const {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    // Source and destination are the same rectangle because OpenGL ES 3.0 rejects a multisample
    // resolve that moves or scales.
    glBlitFramebuffer(a.x0, a.y0, a.x1, a.y1, a.x0, a.y0, a.x1, a.y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
}

void RenderTargets::readBack(FrameBuffer& frame) const {
    const int w = frame.width(), h = frame.height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    // The frame must have the size given to ensure(). The buffer is a member so that its memory is
    // reused between frames.
    readback_.resize(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    // GL rows run up from the bottom; the frame's run down from the top.
    auto out = frame.pixels();
    for (int y = 0; y < h; ++y) {
        // With h = 3, output row 0 takes GL row 2 and row 2 takes GL row 0. Alpha is dropped,
        // going from 4 bytes a pixel to 3.
        const std::uint8_t* src = readback_.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
}

void RenderTargets::presentOnScreen(int x, int y, int width, int height) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width, y + height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    // Framebuffer 0 stays bound, so the next frame has to call bindPicture() before it draws.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
