/*
 * Expands each queued sprite into two triangles on the CPU and draws them all in one call. add()
 * queues and draw() rebuilds the vertex list and uploads it whole; the queue stays until clear().
 * init() must have succeeded first, as it makes the program and the vertex layout that draw()
 * relies on.
 */
#include "engine/render/gl/SpritePass.h"

#include <GLES3/gl3.h>

#include "engine/render/gl/GlShaders.h"

namespace engine::gl {

SpritePass::~SpritePass() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

bool SpritePass::init(std::string& error) {
    if (!program_.build(shaders::kSpriteVertex, shaders::kSpriteFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // position (3), corner (2), colour (4)
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return true;
}

void SpritePass::draw(const Matrix4& viewProjection, Quat cameraRotation) {
    const std::vector<Sprite>& sprites = pending_;
    vertices_.clear();
    // Six vertices of nine floats, so 54 floats a sprite.
    vertices_.reserve(sprites.size() * 6 * 9);
    static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Sprite& s : sprites) {
        const Color c = s.color;
        // All six vertices carry the sprite's centre; only the corner offset differs. A size of 2
        // gives offsets of -1 and 1, so size is the full width.
        for (const auto& k : kCorners)
            vertices_.insert(vertices_.end(), {s.position.x, s.position.y, s.position.z, k[0] * s.size * 0.5f,
                                               k[1] * s.size * 0.5f, c.r, c.g, c.b, c.a});
    }
    glUseProgram(program_.id());
    glUniformMatrix4fv(program_.uniform("uViewProj"), 1, GL_FALSE, viewProjection.data());
    // The camera's right and up axes in world space, the same for all sprites of the draw.
    const Vec3 right = cameraRotation * Vec3{1, 0, 0}, up = cameraRotation * Vec3{0, 1, 0};
    glUniform3f(program_.uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(program_.uniform("uUp"), up.x, up.y, up.z);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(float)), vertices_.data(),
                 GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    // Sprites hidden by meshes fail the depth test, but sprites do not hide one another. As the
    // blend only adds colour, their order does not matter and no sorting is needed.
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // sparks add light
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size() * 6));
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    // Depth writes go back on because the mask would otherwise also block later depth clears.
    glDepthMask(GL_TRUE);
}

}  // namespace engine::gl
