#include "engine/render/gl/GlContext.h"

#include <GLES3/gl3.h>

#include "engine/host/EngineHost.h"

namespace engine::gl {
namespace {

// The context lives as long as the process: tearing it down at exit would
// unload the GL driver before the leak checker could name its allocations.
struct Shared {
    GlContext* context = nullptr;
    std::string error;
    // Set on the first attempt whether or not it succeeds, so a failed set-up is not repeated and
    // its error is handed out again.
    bool tried = false;
};

Shared& shared() {
    static Shared& s = *new Shared;
    return s;
}

}  // namespace

GlContext* GlContext::acquire(std::string& error) {
    Shared& s = shared();
    if (!s.tried) {
        s.tried = true;
        const auto& open = host::current().openGlSurface;
        std::unique_ptr<host::GlSurface> surface = open ? open(s.error) : nullptr;
        if (!open) s.error = "no GL surface on this host";
        if (surface) s.context = new GlContext(std::move(surface));
    }
    error = s.error;
    if (s.context) s.context->makeCurrent();
    return s.context;
}

std::string GlContext::check() {
    std::string error;
    acquire(error);
    return error;
}

void GlContext::makeCurrent() { surface_->makeCurrent(); }

std::string GlContext::describe() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return text(GL_RENDERER) + ", " + text(GL_VERSION);
}

}  // namespace engine::gl
