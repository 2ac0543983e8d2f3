/*
 * Collects screen rectangles as triangles and draws them in batches that share a mode and texture.
 * quad() appends vertices and calls flush() when the mode or texture changes, so the drawing order
 * is kept. Quads still waiting reach the target only at a flush(), so one is needed before another
 * pass draws or the picture is read.
 */
#include "engine/render/gl/UiBatch.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

UiBatch::~UiBatch() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool UiBatch::init(std::string& error) {
    // One shader source gives three programs. flush() picks one by the Mode value, so this order
    // must follow the enum.
    const char* kinds[3] = {"", "#define IMAGE\n", "#define COVERAGE\n"};
    for (int mode = 0; mode < 3; ++mode) {
        // The version directive has to come first in a GLSL ES 3.00 source, so the define is
        // placed between it and the body.
        const std::string fragment = std::string("#version 300 es\n") + kinds[mode] + shaders::kUiFragment;
        if (!programs_[mode].build(shaders::kUiVertex, fragment.c_str(), error)) return false;
    }
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // A vertex is 13 floats: position 2, texture coordinate 2, colour 4, offset from the centre 2,
    // then half width, half height and radius. The offsets here must follow any change to Vertex.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(10 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void UiBatch::quad(PixelRect rect, float u0, float v0, float u1, float v1, Color c, Mode mode, unsigned texture,
                   float radius) {
    // Plain colour quads ignore the texture, so a different one does not split their batch.
    if (mode != mode_ || (mode != Mode::Color && texture != texture_)) {
        flush();
        mode_ = mode;
        texture_ = texture;
    }
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    // Absolute values keep the half sizes positive for a rectangle with negative width or height.
    const float hw = std::fabs(rect.width) * 0.5f, hh = std::fabs(rect.height) * 0.5f;
    // A corner cannot be rounder than half the shorter side: a 100 by 20 rectangle with radius 50
    // gets 10.
    const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    auto vertex = [&](float x, float y, float u, float v) {
        // The offset runs from the centre: with x0 = 10 and width 100, the left edge gets 10 - 60
        // = -50.
        return Vertex{x, y, u, v, c.r, c.g, c.b, c.a, x - (x0 + x1) * 0.5f, y - (y0 + y1) * 0.5f, hw, hh, r};
    };
    const Vertex a = vertex(x0, y0, u0, v0), b = vertex(x1, y0, u1, v0), d = vertex(x1, y1, u1, v1),
                 e = vertex(x0, y1, u0, v1);
    // Two triangles sharing the diagonal from a to d.
    vertices_.insert(vertices_.end(), {a, b, d, a, d, e});
}

void UiBatch::drawOpaque(PixelRect rect, float u0, float v0, float u1, float v1, unsigned texture) {
    quad(rect, u0, v0, u1, v1, {1, 1, 1, 1}, Mode::Image, texture);
    blend_ = false;
    flush();
    blend_ = true;
}

void UiBatch::flush() {
    if (vertices_.empty()) return;
    GlProgram& prog = programs_[static_cast<int>(mode_)];
    glUseProgram(prog.id());
    glUniform2f(prog.uniform("uScreen"), static_cast<float>(targetWidth_), static_cast<float>(targetHeight_));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glUniform1i(prog.uniform("uTexture"), 0);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    // Depth and blend state are set at each flush because the mesh and sprite passes change them.
    glDisable(GL_DEPTH_TEST);
    if (blend_) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    // Empties the batch but keeps its memory for the next one.
    vertices_.clear();
}

}  // namespace engine::gl
