#include "engine/render/TextureCache.h"

#include "engine/Texture.h"
#include "engine/render/PngFile.h"

namespace engine {

const Image* TextureCache::image(const Texture* texture) {
    if (!texture || texture->file.empty()) return nullptr;
    auto it = byFile_.find(texture->file);
    if (it == byFile_.end()) {
        Entry entry;
        std::string error = PngFile::load(texture->file, entry.image);
        entry.ok = error.empty() && !entry.image.empty();
        if (!entry.ok && onError_)
            onError_("texture '" + texture->name + "': " + (error.empty() ? texture->file + ": empty image" : error));
        it = byFile_.emplace(texture->file, std::move(entry)).first;
    }
    return it->second.ok ? &it->second.image : nullptr;
}

Color TextureCache::tint(const Texture* texture) {
    if (!texture || !texture->file.empty()) return {1, 1, 1, 1};
    return texture->color;
}

}  // namespace engine
