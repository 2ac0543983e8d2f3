#include "engine/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iostream>

#include "engine/UnicodeText.h"
#include "engine/render/ScaleToFill.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/gl/MeshPrograms.h"

namespace engine::gl {
namespace {

constexpr int kSamples = 4;
constexpr int kAtlasSize = 1024;

float toLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
Color linear(Color c) { return {toLinear(c.r), toLinear(c.g), toLinear(c.b), c.a}; }

int roundedPixelSize(float pixelSize) {
    if (!(pixelSize >= 1)) return 1;
    return pixelSize > 1024 ? 1024 : static_cast<int>(std::lround(pixelSize));
}

// The built-in quad: 1 x 1 in the x-y plane, facing -z, texture upright
// seen from the front (v = 0 at the picture's top row, as in glTF).
std::shared_ptr<const MeshData> makeQuad() {
    MeshPrimitive p;
    p.positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    p.normals.assign(4, Vec3{0, 0, -1});
    p.uvs = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    p.indices = {0, 1, 2, 0, 2, 3};
    auto data = std::make_shared<MeshData>();
    data->primitives.push_back(std::move(p));
    data->boundsMin = {-0.5f, -0.5f, 0};
    data->boundsMax = {0.5f, 0.5f, 0};
    return data;
}

// The built-in box: 1 x 1 x 1, each face showing the whole texture upright
// (the top and bottom faces read from the front edge).
std::shared_ptr<const MeshData> makeBox() {
    struct Face {
        Vec3 normal, right, up;
    };
    const Face faces[6] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    };
    MeshPrimitive p;
    for (const Face& f : faces) {
        const auto base = static_cast<std::uint32_t>(p.positions.size());
        const Vec3 c = f.normal * 0.5f, r = f.right * 0.5f, u = f.up * 0.5f;
        p.positions.insert(p.positions.end(), {c - r - u, c + r - u, c + r + u, c - r + u});
        p.normals.insert(p.normals.end(), 4, f.normal);
        p.uvs.insert(p.uvs.end(), {{0, 1}, {1, 1}, {1, 0}, {0, 0}});
        p.indices.insert(p.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto data = std::make_shared<MeshData>();
    data->primitives.push_back(std::move(p));
    data->boundsMin = {-0.5f, -0.5f, -0.5f};
    data->boundsMax = {0.5f, 0.5f, 0.5f};
    return data;
}

// `count` pixels of `Channels` bytes to RGBA with alpha opaque (the frame
// ignores it), a whole pixel read and written at a time; `lastOfImage`: the
// row ends the image, whose very last pixel has nothing after it to read.
template <int Channels>
void widenRow(const std::uint8_t* in, std::uint8_t* out, int count, bool lastOfImage) {
    constexpr std::uint32_t kOpaque = std::endian::native == std::endian::little ? 0xFF000000u : 0x000000FFu;
    const int whole = lastOfImage ? count - 1 : count;
    for (int x = 0; x < whole; ++x, in += Channels, out += 4) {
        std::uint32_t texel;
        std::memcpy(&texel, in, 4);
        texel |= kOpaque;
        std::memcpy(out, &texel, 4);
    }
    if (whole < count) {
        std::memcpy(out, in, 3);
        out[3] = 255;
    }
}

}  // namespace

struct GlRenderer::GpuMesh {
    struct Part {
        unsigned vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
        bool hasColors = false;
    };
    std::vector<Part> parts;
    ~GpuMesh() {
        for (Part& p : parts) {
            glDeleteVertexArrays(1, &p.vao);
            glDeleteBuffers(1, &p.vbo);
            glDeleteBuffers(1, &p.ibo);
        }
    }
};

struct GlRenderer::Programs {
    MeshPrograms meshes;
    GlProgram ui[3];  // by UiMode
    GlProgram sprite;
};

// The frame block of the mesh shaders (std140), filled once a frame.
struct GlRenderer::FrameBlock {
    float viewProj[16];
    float eye[4];
    float ambient[4];
    float lightPosition[SceneLights::kMax][4];
    float lightDirection[SceneLights::kMax][4];
    float lightColor[SceneLights::kMax][4];
    float lightSpot[SceneLights::kMax][4];
};

GlRenderer::GlRenderer(int width, int height, const std::string& fontPath) : frame_(width, height) {
    camera_ = PinholeCamera::fromFieldOfView(60, frame_.width(), frame_.height());
    font_.open(fontPath);
    codepoints_.reserve(256);
    quad_ = makeQuad();
    box_ = makeBox();
}

GlRenderer::~GlRenderer() {
    if (!context_) return;
    context_->makeCurrent();
    meshes_.clear();
    for (auto& [image, tex] : textures_) glDeleteTextures(1, &tex);
    for (auto& [image, tex] : uiTextures_) glDeleteTextures(1, &tex);
    for (auto& [sampling, id] : samplers_) glDeleteSamplers(1, &id);
    const unsigned textures[] = {msColor_, resolveColor_, backgroundTexture_, glyphAtlas_};
    glDeleteTextures(4, textures);
    glDeleteRenderbuffers(1, &msDepth_);
    const unsigned fbos[] = {msFbo_, resolveFbo_};
    glDeleteFramebuffers(2, fbos);
    const unsigned vaos[] = {uiVao_, spriteVao_};
    glDeleteVertexArrays(2, vaos);
    const unsigned buffers[] = {uiVbo_, spriteVbo_, frameUbo_};
    glDeleteBuffers(3, buffers);
    programs_.reset();
}

void GlRenderer::resize(int width, int height) { frame_.resize(width, height); }

void GlRenderer::reportError(const std::string& text) {
    if (onError_) onError_(text);
    else std::cerr << text << '\n';
}

bool GlRenderer::ensureResources() {
    if (programs_) {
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
    auto programs = std::make_unique<Programs>();
    std::string why;
    // The mesh programs are built as draws need them; one is built here so
    // that a driver unable to build them fails now, with the others.
    MeshVariant probe;
    probe.directional = 1;
    bool built = programs->meshes.get(probe, why) &&
                 programs->sprite.build(shaders::kSpriteVertex, shaders::kSpriteFragment, why);
    const char* uiKinds[3] = {"", "#define IMAGE\n", "#define COVERAGE\n"};
    for (int mode = 0; mode < 3 && built; ++mode) {
        const std::string fragment = std::string("#version 300 es\n") + uiKinds[mode] + shaders::kUiFragment;
        built = programs->ui[mode].build(shaders::kUiVertex, fragment.c_str(), why);
    }
    if (!built) {
        glErrorReported_ = true;
        reportError("GL shaders do not build: " + why);
        context_ = nullptr;
        return false;
    }
    programs_ = std::move(programs);
    deviceName_ = context_->describe();

    glGenBuffers(1, &frameUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, MeshPrograms::kFrameBinding, frameUbo_);

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(4 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(8 * sizeof(float)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(10 * sizeof(float)));

    glGenVertexArrays(1, &spriteVao_);
    glGenBuffers(1, &spriteVbo_);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    // position (3), corner (2), colour (4)
    const GLsizei stride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);

    glGenTextures(1, &glyphAtlas_);
    glBindTexture(GL_TEXTURE_2D, glyphAtlas_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kAtlasSize, kAtlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return true;
}

void GlRenderer::ensureTargets() {
    const int w = frame_.width(), h = frame_.height();
    if (w == targetWidth_ && h == targetHeight_ && msFbo_) return;
    if (msFbo_) {
        glDeleteRenderbuffers(1, &msColor_);
        glDeleteRenderbuffers(1, &msDepth_);
        glDeleteTextures(1, &resolveColor_);
        glDeleteFramebuffers(1, &msFbo_);
        glDeleteFramebuffers(1, &resolveFbo_);
    }
    targetWidth_ = w;
    targetHeight_ = h;
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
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
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        reportError("GL: the " + std::to_string(w) + "x" + std::to_string(h) + " frame target is incomplete");
}

bool GlRenderer::beginFrame(const PinholeCamera& camera, Color clearColor, const SceneLights& lights) {
    camera_ = camera;
    lights_ = lights;
    inFrame_ = ensureResources();
    if (!inFrame_) {
        frame_.clear({0, 0, 0, 1});
        return false;
    }
    ensureTargets();
    viewProjection_ = Matrix4::projection(camera) * Matrix4::view(camera.position(), camera.rotation());
    eye_ = camera.position();
    // The picture is made in the single-sampled target; only the part the 3D
    // scene covers goes through the multisampled one (see flush3D).
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glViewport(0, 0, frame_.width(), frame_.height());
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    uiVertices_.clear();
    pending_.clear();
    pendingSprites_.clear();
    bounds_ = {1e9f, 1e9f, -1e9f, -1e9f};
    return true;
}

void GlRenderer::addToBounds(const Matrix4& model, Vec3 lo, Vec3 hi, float grow) {
    const float w = static_cast<float>(frame_.width()), h = static_cast<float>(frame_.height());
    const Matrix4 m = viewProjection_ * model;
    for (int i = 0; i < 8; ++i) {
        const Vec3 p{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
        float clip[4];
        for (int r = 0; r < 4; ++r) clip[r] = m.at(r, 0) * p.x + m.at(r, 1) * p.y + m.at(r, 2) * p.z + m.at(r, 3);
        if (clip[3] < 1e-4f) {  // reaches behind the camera: it may cover anything
            bounds_ = {0, 0, w, h};
            return;
        }
        const float x = (clip[0] / clip[3] * 0.5f + 0.5f) * w, y = (clip[1] / clip[3] * 0.5f + 0.5f) * h;
        bounds_ = {std::min(bounds_[0], x - grow), std::min(bounds_[1], y - grow), std::max(bounds_[2], x + grow),
                   std::max(bounds_[3], y + grow)};
    }
}

unsigned GlRenderer::texture(const Image& image, bool srgb) {
    auto& cache = srgb ? textures_ : uiTextures_;
    if (auto it = cache.find(&image); it != cache.end()) return it->second;
    const GLenum format = srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8;
    unsigned tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.format == PixelFormat::Rgba8) {
        glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
    } else {
        // sRGB8 is not colour-renderable, so mipmaps need an alpha channel.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width) * image.height * 4);
        for (std::size_t i = 0, j = 0; i < image.pixels.size(); i += 3, j += 4) {
            rgba[j] = image.pixels[i];
            rgba[j + 1] = image.pixels[i + 1];
            rgba[j + 2] = image.pixels[i + 2];
            rgba[j + 3] = 255;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cache[&image] = tex;
    return tex;
}

void GlRenderer::drawBackground(const Image& image) {
    if (!inFrame_ || image.empty()) return;
    flush3D();
    flushUi();
    const int w = frame_.width(), h = frame_.height();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.width == w && image.height == h) {
        // A picture of screen size maps texel to pixel: its rows go straight
        // into the frame, bottom row first as GL counts them, which costs a
        // fraction of drawing it.
        backgroundRows_.resize(static_cast<std::size_t>(w) * h * 4);
        const bool rgba = image.format == PixelFormat::Rgba8;
        for (int y = 0; y < h; ++y) {
            const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(h - 1 - y) * w * (rgba ? 4 : 3);
            std::uint8_t* out = backgroundRows_.data() + static_cast<std::size_t>(y) * w * 4;
            if (rgba) widenRow<4>(in, out, w, false);
            else widenRow<3>(in, out, w, y == 0);
        }
        glBindTexture(GL_TEXTURE_2D, resolveColor_);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, backgroundRows_.data());
        return;
    }
    if (!backgroundTexture_ || backgroundWidth_ != image.width || backgroundHeight_ != image.height) {
        if (backgroundTexture_) glDeleteTextures(1, &backgroundTexture_);
        glGenTextures(1, &backgroundTexture_);
        glBindTexture(GL_TEXTURE_2D, backgroundTexture_);
        glTexStorage2D(GL_TEXTURE_2D, 1, image.format == PixelFormat::Rgba8 ? GL_RGBA8 : GL_RGB8, image.width,
                       image.height);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        backgroundWidth_ = image.width;
        backgroundHeight_ = image.height;
    }
    glBindTexture(GL_TEXTURE_2D, backgroundTexture_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height,
                    image.format == PixelFormat::Rgba8 ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, image.pixels.data());
    ScaleToFill fit = ScaleToFill::compute(static_cast<float>(image.width), static_cast<float>(image.height),
                                           static_cast<float>(w), static_cast<float>(h));
    const PixelRect placed{fit.offsetX, fit.offsetY, image.width * fit.scale, image.height * fit.scale};
    // Opaque: the background replaces the clear colour, alpha ignored, nothing blended.
    drawOpaqueQuad(placed, 0, 0, 1, 1, backgroundTexture_);
}

void GlRenderer::drawOpaqueQuad(PixelRect rect, float u0, float v0, float u1, float v1, unsigned tex) {
    uiQuad(rect, u0, v0, u1, v1, {1, 1, 1, 1}, UiMode::Image, tex);
    blendUi_ = false;
    flushUi();
    blendUi_ = true;
}

GlRenderer::GpuMesh& GlRenderer::gpuMesh(const std::shared_ptr<const MeshData>& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return *it->second;
    auto gpu = std::make_unique<GpuMesh>();
    for (const MeshPrimitive& p : mesh->primitives) {
        GpuMesh::Part part;
        // Interleaved: position 3, normal 3, uv 2, colour 4.
        std::vector<float> v;
        v.reserve(p.positions.size() * 12);
        for (std::size_t i = 0; i < p.positions.size(); ++i) {
            const Vec3 a = p.positions[i], n = p.normals[i];
            const Vec2 t = p.uvs.empty() ? Vec2{} : p.uvs[i];
            const Color c = p.colors.empty() ? Color{} : p.colors[i];
            v.insert(v.end(), {a.x, a.y, a.z, n.x, n.y, n.z, t.x, t.y, c.r, c.g, c.b, c.a});
        }
        glGenVertexArrays(1, &part.vao);
        glBindVertexArray(part.vao);
        glGenBuffers(1, &part.vbo);
        glBindBuffer(GL_ARRAY_BUFFER, part.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        const GLsizei stride = 12 * sizeof(float);
        const int sizes[4] = {3, 3, 2, 4}, offsets[4] = {0, 3, 6, 8};
        for (int a = 0; a < 4; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(offsets[a] * sizeof(float)));
        }
        glGenBuffers(1, &part.ibo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.indices.size() * sizeof(std::uint32_t)),
                     p.indices.data(), GL_STATIC_DRAW);
        part.count = static_cast<GLsizei>(p.indices.size());
        part.hasColors = !p.colors.empty();
        glBindVertexArray(0);
        gpu->parts.push_back(part);
    }
    heldMeshes_.push_back(mesh);
    return *meshes_.emplace(mesh.get(), std::move(gpu)).first->second;
}

void GlRenderer::drawPrimitive(const std::shared_ptr<const MeshData>& mesh, std::size_t primitive,
                               const Matrix4& model, const SurfaceStyle& style) {
    if (!inFrame_ || !mesh || primitive >= mesh->primitives.size()) return;
    addToBounds(model, mesh->boundsMin, mesh->boundsMax, 2);
    pending_.push_back({mesh, primitive, model, style});
}

void GlRenderer::flush3D() {
    if (pending_.empty() && pendingSprites_.empty()) return;
    flushUi();
    const int w = frame_.width(), h = frame_.height();
    const int x0 = std::clamp(static_cast<int>(std::floor(bounds_[0])), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(bounds_[1])), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(bounds_[2])), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(bounds_[3])), 0, h);
    if (x1 > x0 && y1 > y0) {
        // The covered part: a multisampled copy of the picture under it
        // (clear colour and background), the 3D scene over it, then resolved
        // back in place.
        glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        drawOpaqueQuad({0, 0, fw, fh}, 0, 1, 1, 0, resolveColor_);  // GL rows run up: v = 1 at the top
        if (!pending_.empty()) drawMeshes();
        if (!pendingSprites_.empty()) drawSpritesNow(pendingSprites_);
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
        glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    }
    pending_.clear();
    pendingSprites_.clear();
    bounds_ = {1e9f, 1e9f, -1e9f, -1e9f};
}

// The lights in the frame block: the first kMax found, grouped directional,
// point, spot, as the mesh shader's loops take them; in linear light.
void GlRenderer::fillFrameBlock() {
    FrameBlock block{};
    std::copy(viewProjection_.m.begin(), viewProjection_.m.end(), block.viewProj);
    const auto put = [](float (&to)[4], float a, float b, float c, float d) {
        to[0] = a;
        to[1] = b;
        to[2] = c;
        to[3] = d;
    };
    put(block.eye, eye_.x, eye_.y, eye_.z, 1);
    put(block.ambient, lights_.ambient.r, lights_.ambient.g, lights_.ambient.b, 1);
    const int count = std::min<int>(SceneLights::kMax, static_cast<int>(lights_.lights.size()));
    const auto group = [](int type) { return type == 1 ? 0 : type == 0 ? 2 : 1; };  // directional, point, spot
    int slot = 0;
    int counts[3] = {0, 0, 0};
    for (int g = 0; g < 3; ++g)
        for (int i = 0; i < count; ++i) {
            const SceneLights::Light& l = lights_.lights[i];
            if (group(l.type) != g) continue;
            const Color lc = linear(l.color);
            const float half = std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * kDegToRad;
            const Vec3 d = l.direction.normalized();
            put(block.lightPosition[slot], l.position.x, l.position.y, l.position.z, std::max(1e-3f, l.range));
            put(block.lightDirection[slot], d.x, d.y, d.z, 0);
            put(block.lightColor[slot], lc.r * l.intensity, lc.g * l.intensity, lc.b * l.intensity, 1);
            put(block.lightSpot[slot], std::cos(half), std::cos(half * 0.8f), 0, 0);
            ++slot;
            ++counts[g];
        }
    lightCounts_ = {counts[0], counts[1], counts[2]};
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &block);
    glBindBufferBase(GL_UNIFORM_BUFFER, MeshPrograms::kFrameBinding, frameUbo_);
}

// The collected draws in order; state is set only where it changes from
// one draw to the next.
void GlRenderer::drawMeshes() {
    fillFrameBlock();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    const MeshProgram* current = nullptr;
    int cull = -1, depthWrites = -1, blending = 1;
    unsigned boundTexture = ~0u, boundSampler = 0;
    for (const PendingDraw& d : pending_) {
        const GpuMesh::Part& part = gpuMesh(d.mesh).parts[d.primitive];
        const SurfaceStyle& style = d.style;
        const Image* picture = style.texture ? style.texture : style.fileTexture.get();
        MeshVariant variant;
        variant.lit = style.lit;
        variant.textured = picture != nullptr;
        variant.vertexColors = part.hasColors;
        variant.blend = style.alphaMode == AlphaMode::Blend;
        variant.discards = style.alphaMode == AlphaMode::Mask ||
                           (!style.translucent && picture && picture->format == PixelFormat::Rgba8);
        variant.mask = style.alphaMode == AlphaMode::Mask;
        if (variant.lit) {
            variant.directional = lightCounts_[0];
            variant.points = lightCounts_[1];
            variant.spots = lightCounts_[2];
        }
        std::string why;
        const MeshProgram* prog = programs_->meshes.get(variant, why);
        if (!prog) {
            if (!glErrorReported_) {
                glErrorReported_ = true;
                reportError("GL shaders do not build: " + why);
            }
            continue;
        }
        if (prog != current) {
            glUseProgram(prog->program.id());
            current = prog;
        }
        glUniformMatrix4fv(prog->model, 1, GL_FALSE, d.model.data());
        const auto normal = d.model.normalMatrix();
        glUniformMatrix3fv(prog->normalMatrix, 1, GL_FALSE, normal.data());
        const Color c = linear(style.color);
        glUniform4f(prog->color, c.r, c.g, c.b, c.a);
        glUniform4f(prog->base, style.baseColor.r, style.baseColor.g, style.baseColor.b, style.baseColor.a);
        glUniform3f(prog->emissive, style.emissive.r, style.emissive.g, style.emissive.b);
        if (variant.mask) glUniform1f(prog->cutoff, style.alphaCutoff);

        if (picture && !style.texture && style.fileTexture &&
            std::find(heldImages_.begin(), heldImages_.end(), style.fileTexture) == heldImages_.end())
            heldImages_.push_back(style.fileTexture);
        const unsigned tex = picture ? texture(*picture, true) : 0;
        if (tex != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, tex);
            boundTexture = tex;
        }
        // The file's texture as the file samples it; any other as the texture says.
        const unsigned samplerId = picture && !style.texture ? sampler(style.fileSampling) : 0;
        if (samplerId != boundSampler) {
            glBindSampler(0, samplerId);
            boundSampler = samplerId;
        }
        if (int want = style.doubleSided ? 0 : 1; want != cull) {
            if (want) glEnable(GL_CULL_FACE);
            else glDisable(GL_CULL_FACE);
            cull = want;
        }
        // Blending only where the fragment's alpha can be below one: for the
        // rest it changes nothing and costs a read of every sample.
        const bool alphaBelowOne = style.translucent ||
                                   (variant.blend && ((picture && picture->format == PixelFormat::Rgba8) ||
                                                      part.hasColors || style.baseColor.a < 1));
        if (int want = alphaBelowOne ? 1 : 0; want != blending) {
            if (want) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            blending = want;
        }
        if (int want = style.translucent ? 0 : 1; want != depthWrites) {
            glDepthMask(want ? GL_TRUE : GL_FALSE);
            depthWrites = want;
        }
        glBindVertexArray(part.vao);
        glDrawElements(GL_TRIANGLES, part.count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

unsigned GlRenderer::sampler(const TextureSampling& sampling) {
    for (const auto& [known, id] : samplers_)
        if (known == sampling) return id;
    unsigned id = 0;
    glGenSamplers(1, &id);
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(sampling.magnify));
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(sampling.minify));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, static_cast<GLint>(sampling.wrapU));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, static_cast<GLint>(sampling.wrapV));
    samplers_.emplace_back(sampling, id);
    return id;
}

void GlRenderer::drawSprites(const std::vector<Sprite>& sprites) {
    if (!inFrame_ || sprites.empty()) return;
    for (const Sprite& sp : sprites) {
        const float r = sp.size;
        addToBounds(Matrix4::pose(sp.position, Quat::identity()), {-r, -r, -r}, {r, r, r}, 2);
    }
    pendingSprites_.insert(pendingSprites_.end(), sprites.begin(), sprites.end());
}

void GlRenderer::drawSpritesNow(const std::vector<Sprite>& sprites) {
    std::vector<float> v;
    v.reserve(sprites.size() * 6 * 9);
    static constexpr float kCorners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const Sprite& s : sprites) {
        const Color c = s.color;
        for (const auto& k : kCorners)
            v.insert(v.end(), {s.position.x, s.position.y, s.position.z, k[0] * s.size * 0.5f, k[1] * s.size * 0.5f,
                               c.r, c.g, c.b, c.a});
    }
    GlProgram& prog = programs_->sprite;
    glUseProgram(prog.id());
    glUniformMatrix4fv(prog.uniform("uViewProj"), 1, GL_FALSE, viewProjection_.data());
    const Quat r = camera_.rotation();
    const Vec3 right = r * Vec3{1, 0, 0}, up = r * Vec3{0, 1, 0};
    glUniform3f(prog.uniform("uRight"), right.x, right.y, right.z);
    glUniform3f(prog.uniform("uUp"), up.x, up.y, up.z);
    glBindVertexArray(spriteVao_);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // sparks add light
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(sprites.size() * 6));
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

void GlRenderer::uiQuad(PixelRect rect, float u0, float v0, float u1, float v1, Color c, UiMode mode, unsigned tex,
                        float radius) {
    if (mode != uiMode_ || (mode != UiMode::Color && tex != uiTexture_)) {
        flushUi();
        uiMode_ = mode;
        uiTexture_ = tex;
    }
    const float x0 = rect.x, y0 = rect.y, x1 = rect.x + rect.width, y1 = rect.y + rect.height;
    const float hw = std::fabs(rect.width) * 0.5f, hh = std::fabs(rect.height) * 0.5f;
    const float r = std::clamp(radius, 0.0f, std::min(hw, hh));
    auto vertex = [&](float x, float y, float u, float v) {
        return UiVertex{x, y, u, v, c.r, c.g, c.b, c.a, x - (x0 + x1) * 0.5f, y - (y0 + y1) * 0.5f, hw, hh, r};
    };
    const UiVertex a = vertex(x0, y0, u0, v0), b = vertex(x1, y0, u1, v0), d = vertex(x1, y1, u1, v1),
                   e = vertex(x0, y1, u0, v1);
    uiVertices_.insert(uiVertices_.end(), {a, b, d, a, d, e});
}

void GlRenderer::flushUi() {
    if (uiVertices_.empty()) return;
    GlProgram& prog = programs_->ui[static_cast<int>(uiMode_)];
    glUseProgram(prog.id());
    glUniform2f(prog.uniform("uScreen"), static_cast<float>(frame_.width()), static_cast<float>(frame_.height()));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, uiMode_ == UiMode::Coverage ? glyphAtlas_ : uiTexture_);
    glUniform1i(prog.uniform("uTexture"), 0);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiVertices_.size() * sizeof(UiVertex)), uiVertices_.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_DEPTH_TEST);
    if (blendUi_) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(uiVertices_.size()));
    glBindVertexArray(0);
    uiVertices_.clear();
}

PixelRect GlRenderer::toFrame(PixelRect r) const {
    if (uiScale_ == 1) return r;
    return {r.x * uiScale_, r.y * uiScale_, r.width * uiScale_, r.height * uiScale_};
}

void GlRenderer::drawRect2D(PixelRect rect, Color color, float cornerRadius) {
    if (!inFrame_ || color.a <= 0) return;
    flush3D();
    uiQuad(toFrame(rect), 0, 0, 0, 0, color, UiMode::Color, 0, cornerRadius * uiScale_);
}

void GlRenderer::drawImage2D(PixelRect rect, const Image& image, Color tint, float cornerRadius) {
    if (!inFrame_ || image.empty()) return;
    flush3D();
    uiQuad(toFrame(rect), 0, 0, 1, 1, tint, UiMode::Image, texture(image, false), cornerRadius * uiScale_);
}

bool GlRenderer::fontUsable(FontRenderer& font) {
    if (font.ready()) return true;
    if (std::find(fontErrorsReported_.begin(), fontErrorsReported_.end(), &font) == fontErrorsReported_.end()) {
        fontErrorsReported_.push_back(&font);
        reportError(font.error() + (&font == &font_ ? "; text is not drawn" : "; its texts are drawn in the app's font"));
    }
    return false;
}

GlRenderer::GlyphSlot GlRenderer::glyphSlot(FontRenderer& font, char32_t codepoint, int size) {
    auto known = std::find(glyphFonts_.begin(), glyphFonts_.end(), &font);
    if (known == glyphFonts_.end()) known = glyphFonts_.insert(glyphFonts_.end(), &font);
    const auto fontIndex = static_cast<std::uint64_t>(known - glyphFonts_.begin());
    const std::uint64_t key = (fontIndex << 48) | (static_cast<std::uint64_t>(size) << 24) | codepoint;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
    const Glyph g = font.glyph(codepoint, size);
    GlyphSlot slot;
    if (g.width <= 0 || g.height <= 0 || g.width + 2 > kAtlasSize || g.height + 2 > kAtlasSize) return slot;
    if (atlasX_ + g.width + 1 > kAtlasSize) {
        atlasX_ = 0;
        atlasY_ += atlasRow_ + 1;
        atlasRow_ = 0;
    }
    if (atlasY_ + g.height + 1 > kAtlasSize) {
        // Full: the text drawn so far keeps its pixels, the atlas starts over.
        flushUi();
        glyphs_.clear();
        atlasX_ = atlasY_ = atlasRow_ = 0;
    }
    glBindTexture(GL_TEXTURE_2D, glyphAtlas_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, atlasX_, atlasY_, g.width, g.height, GL_RED, GL_UNSIGNED_BYTE, font.coverage(g));
    slot = {static_cast<float>(atlasX_) / kAtlasSize, static_cast<float>(atlasY_) / kAtlasSize,
            static_cast<float>(atlasX_ + g.width) / kAtlasSize, static_cast<float>(atlasY_ + g.height) / kAtlasSize,
            true};
    atlasX_ += g.width + 1;
    atlasRow_ = std::max(atlasRow_, g.height);
    glyphs_[key] = slot;
    return slot;
}

void GlRenderer::drawText(PixelRect rect, std::string_view utf8, const TextStyle& style, FontRenderer* chosen) {
    if (!inFrame_ || utf8.empty()) return;
    // A font that cannot be read leaves the words in the renderer's own.
    if (chosen && !chosen->ready()) {
        fontUsable(*chosen);
        chosen = nullptr;
    }
    FontRenderer& font = chosen ? *chosen : font_;
    if (!fontUsable(font)) return;
    flush3D();
    constexpr float kLimit = 1e7f;
    if (!(std::fabs(rect.x) < kLimit && std::fabs(rect.y) < kLimit && std::fabs(rect.width) < kLimit &&
          std::fabs(rect.height) < kLimit))
        return;
    const int size = roundedPixelSize(style.pixelSize);
    // Laid out at the screen's size, so lines break as on the screen; each
    // glyph is drawn at the frame's size where its pen lands.
    const bool scaled = uiScale_ != 1;
    const int drawnSize = scaled ? roundedPixelSize(style.pixelSize * uiScale_) : size;
    UnicodeText::decode(utf8, codepoints_);
    layout_.layout(codepoints_, font, size, rect.width, style.wordWrap);
    const float lineHeight = font.lineHeight(size);
    const float blockHeight = lineHeight * static_cast<float>(layout_.lines().size());
    float top = rect.y;
    if (style.vertical == VerticalAlignment::Middle) top += (rect.height - blockHeight) * 0.5f;
    else if (style.vertical == VerticalAlignment::Bottom) top += rect.height - blockHeight;
    float baseline = std::round(top + font.ascender(size));
    const Color color = style.color;
    for (const TextLine& line : layout_.lines()) {
        float pen = rect.x;
        if (style.horizontal == HorizontalAlignment::Center) pen += (rect.width - line.width) * 0.5f;
        else if (style.horizontal == HorizontalAlignment::Right) pen += rect.width - line.width;
        unsigned previous = 0;
        for (int i = line.begin; i < line.end; ++i) {
            if (TextLayout::invisible(codepoints_[i])) continue;
            const char32_t cp = displayedCodepoint(codepoints_[i]);
            const Glyph glyph = font.glyph(cp, size);
            pen += font.kerning(previous, glyph.index, size);
            if (glyph.width > 0) {
                const Glyph drawn = scaled ? font.glyph(cp, drawnSize) : glyph;
                const GlyphSlot slot = glyphSlot(font, cp, drawnSize);
                if (slot.ok && drawn.width > 0) {
                    const PixelRect box{std::round(pen * uiScale_) + drawn.left,
                                        std::round(baseline * uiScale_) - drawn.top, static_cast<float>(drawn.width),
                                        static_cast<float>(drawn.height)};
                    uiQuad(box, slot.u0, slot.v0, slot.u1, slot.v1, color, UiMode::Coverage, glyphAtlas_);
                }
            }
            pen += glyph.advance;
            previous = glyph.index;
        }
        baseline += std::round(lineHeight);
    }
}

float GlRenderer::measureText(std::string_view utf8, float pixelSize) {
    if (!font_.ready()) return 0;
    UnicodeText::decode(utf8, codepoints_);
    return TextLayout::measure(codepoints_, 0, static_cast<int>(codepoints_.size()), font_,
                               roundedPixelSize(pixelSize));
}

void GlRenderer::endFrame() {
    if (!inFrame_) return;
    flush3D();
    flushUi();
    inFrame_ = false;
    const int w = frame_.width(), h = frame_.height();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo_);
    readback_.resize(static_cast<std::size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readback_.data());
    // GL rows run up from the bottom; the frame's run down from the top.
    auto out = frame_.pixels();
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* src = readback_.data() + static_cast<std::size_t>(h - 1 - y) * w * 4;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * w * 3;
        for (int x = 0; x < w; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (GLenum e = glGetError(); e != GL_NO_ERROR && !glErrorReported_) {
        glErrorReported_ = true;
        reportError("GL error " + std::to_string(e) + " while drawing the frame");
    }
}

}  // namespace engine::gl
