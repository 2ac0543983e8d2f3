/*
 * Creates GL textures and samplers on demand and caches them until the store is destroyed.
 * texture() looks an image up by address in one of two maps, sampler() compares settings, and
 * hold() keeps a shared image alive so that its address stays a valid key. An image passed without
 * hold() must be kept alive by its owner.
 */
#include "engine/render/gl/TextureStore.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace engine::gl {

TextureStore::~TextureStore() {
    for (auto& [image, tex] : srgbTextures_) glDeleteTextures(1, &tex);
    for (auto& [image, tex] : plainTextures_) glDeleteTextures(1, &tex);
    for (auto& [sampling, id] : samplers_) glDeleteSamplers(1, &id);
}

// An image used both ways gets two textures. Pixels are read at the first call only, so later
// changes to the image do not show. A cached texture is returned without being bound; callers bind
// it themselves.
unsigned TextureStore::texture(const Image& image, bool srgb) {
    auto& cache = srgb ? srgbTextures_ : plainTextures_;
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
        // Three bytes in, four out, with full alpha: the second pixel is read from byte 3 and
        // written at byte 4.
        for (std::size_t i = 0, j = 0; i < image.pixels.size(); i += 3, j += 4) {
            rgba[j] = image.pixels[i];
            rgba[j + 1] = image.pixels[i + 1];
            rgba[j + 2] = image.pixels[i + 2];
            rgba[j + 3] = 255;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, format, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    }
    // The minifying filter below reads the mipmaps; without them the texture would be incomplete
    // and sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    cache[&image] = tex;
    return tex;
}

unsigned TextureStore::sampler(const TextureSampling& sampling) {
    // A linear search needs only equality, not a hash, for the settings.
    for (const auto& [known, id] : samplers_)
        if (known == sampling) return id;
    unsigned id = 0;
    glGenSamplers(1, &id);
    // The enum values go to GL unchanged, so they must be GL's own constants.
    glSamplerParameteri(id, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(sampling.magnify));
    glSamplerParameteri(id, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(sampling.minify));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_S, static_cast<GLint>(sampling.wrapU));
    glSamplerParameteri(id, GL_TEXTURE_WRAP_T, static_cast<GLint>(sampling.wrapV));
    samplers_.emplace_back(sampling, id);
    return id;
}

void TextureStore::hold(const std::shared_ptr<const Image>& image) {
    // Compares pointers, so repeated calls for one image, as MeshPass makes for each draw, add it
    // once.
    if (std::find(held_.begin(), held_.end(), image) == held_.end()) held_.push_back(image);
}

}  // namespace engine::gl
