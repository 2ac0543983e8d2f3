/*
 * Compiles two shaders, links them into one program and remembers uniform locations by name. A
 * failing stage puts its log in the error string and makes build() return false. Everything here,
 * the destructor included, calls GL, so the context must be current.
 */
#include "engine/render/gl/GlProgram.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <vector>

namespace engine::gl {
namespace {

// A shader's or a program's info log, through its own pair of queries.
std::string infoLog(unsigned object, decltype(&glGetShaderiv) getLength, decltype(&glGetShaderInfoLog) getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an object without a log still yields a terminated, empty
    // string.
    std::vector<char> log(static_cast<std::size_t>(std::max(1, length)));
    getLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

unsigned compile(GLenum kind, const char* source, std::string& error) {
    const unsigned shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " +
                infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // GL only marks an attached shader for deletion, so both live on until the program itself is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        // id_ keeps the unlinked program, which the destructor deletes.
        error = "link: " + infoLog(id_, glGetProgramiv, glGetProgramInfoLog);
        return false;
    }
    return true;
}

int GlProgram::uniform(const std::string& name) {
    auto it = uniforms_.find(name);
    // A name the program lacks is stored too, as -1, which glUniform calls silently ignore.
    if (it == uniforms_.end()) it = uniforms_.emplace(name, glGetUniformLocation(id_, name.c_str())).first;
    return it->second;
}

}  // namespace engine::gl
