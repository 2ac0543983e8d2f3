// Camera-facing sprites (the particle sparks): soft round dots that add
// light, depth-tested against the scene's meshes but not writing depth.
// Drawn into the multisampled target after the meshes. Needs the renderer's
// context current.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/Matrix4.h"

namespace engine::gl {

struct Sprite {
    Vec3 position;
    float size;   // world units
    Color color;  // sRGB, alpha blends
};

class SpritePass {
public:
    SpritePass() = default;
    ~SpritePass();
    SpritePass(const SpritePass&) = delete;
    SpritePass& operator=(const SpritePass&) = delete;

    // Builds the program and its vertex buffer; false with the compiler's log.
    bool init(std::string& error);
    void add(const std::vector<Sprite>& sprites) { pending_.insert(pending_.end(), sprites.begin(), sprites.end()); }
    bool empty() const { return pending_.empty(); }
    void clear() { pending_.clear(); }
    // Draws the collected sprites into the bound target; `cameraRotation`
    // turns the squares to face the camera.
    void draw(const Matrix4& viewProjection, Quat cameraRotation);

private:
    GlProgram program_;
    std::vector<Sprite> pending_;
    unsigned vao_ = 0, vbo_ = 0;
    std::vector<float> vertices_;
};

}  // namespace engine::gl
