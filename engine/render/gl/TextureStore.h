// The GL textures of the pictures a renderer draws, one per picture and use
// (sRGB-decoding for lit meshes, plain for the UI), and the sampler objects
// that sample a glTF file's textures as the file says. Pictures are keyed by
// address; those handed over as shared pointers are held so that no address
// is reused while its texture lives. Needs the renderer's context current.
#pragma once

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/Mesh.h"
#include "engine/render/Image.h"

namespace engine::gl {

class TextureStore {
public:
    TextureStore() = default;
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // The picture as a mipmapped texture, trilinear, clamped at the edges;
    // made at the first call.
    unsigned texture(const Image& image, bool srgb);
    // A sampler object with these settings, made once.
    unsigned sampler(const TextureSampling& sampling);
    // Keeps `image` alive as long as the store (its texture is keyed by its address).
    void hold(const std::shared_ptr<const Image>& image);

private:
    std::unordered_map<const Image*, unsigned> srgbTextures_, plainTextures_;
    std::vector<std::pair<TextureSampling, unsigned>> samplers_;
    std::vector<std::shared_ptr<const Image>> held_;
};

}  // namespace engine::gl
