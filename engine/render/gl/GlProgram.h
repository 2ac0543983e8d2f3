// A linked GLSL ES program with its uniform locations looked up once by name.
// The mesh, sprite and UI passes each build theirs (MeshPrograms, SpritePass, UiBatch).
#pragma once

#include <string>
#include <unordered_map>

namespace engine::gl {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's log in `error`.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    unsigned id() const { return id_; }
    int uniform(const std::string& name);

private:
    unsigned id_ = 0;
    std::unordered_map<std::string, int> uniforms_;
};

}  // namespace engine::gl
