/*
 * Resolves a texture asset to a picture, a tint or a font, building each picture on first request
 * and answering later ones from a map. A lookup derives a string key, and on a miss either loads
 * the file or draws the text with a font from a second map. Failed entries are stored too, so the
 * same key is neither retried nor reported again.
 */
#include "engine/render/TextureCache.h"

#include "engine/Texture.h"
#include "engine/render/PngFile.h"
#include "engine/render/TextPicture.h"

namespace engine {
namespace {

// Everything a text texture's picture depends on, so two assets showing the
// same words share one picture and a changed asset gets a new one.
std::string textKey(const Texture& t) {
    auto c = [](Color k) {
        return std::to_string(k.r) + "," + std::to_string(k.g) + "," + std::to_string(k.b) + "," + std::to_string(k.a);
    };
    // The 0x1f separators keep neighbouring fields from running together, and the free-form text
    // comes last.
    return "text\x1f" + t.font + "\x1f" + std::to_string(t.width) + "x" + std::to_string(t.height) + "\x1f" +
           std::to_string(t.fontSize) + "\x1f" + c(t.color) + "\x1f" + c(t.background) + "\x1f" + t.text;
}

}  // namespace

const Image* TextureCache::image(const Texture* texture) {
    if (!texture || texture->isColor()) return nullptr;
    const std::string key = texture->isText() ? textKey(*texture) : texture->file;
    auto it = byKey_.find(key);
    if (it == byKey_.end())
        it = byKey_.emplace(key, texture->isText() ? drawText(*texture) : loadFile(*texture)).first;
    // The pointer refers to the entry inside the map; later insertions may rehash but don't move
    // elements, so it stays valid while the entry exists.
    return it->second.ok ? &it->second.image : nullptr;
}

TextureCache::Entry TextureCache::loadFile(const Texture& texture) {
    Entry entry;
    std::string error = PngFile::load(texture.file, entry.image);
    // A load that reports no error but yields an empty picture counts as failed as well.
    entry.ok = error.empty() && !entry.image.empty();
    if (!entry.ok && onError_)
        onError_("texture '" + texture.name + "': " + (error.empty() ? texture.file + ": empty image" : error));
    return entry;
}

TextureCache::Entry TextureCache::drawText(const Texture& texture) {
    Entry entry;
    FontRenderer* f = font(texture.font.empty() ? defaultFontPath() : texture.font);
    if (!f->ready()) {
        if (onError_) onError_("texture '" + texture.name + "': " + f->error() + "; its text is not drawn");
        return entry;
    }
    entry.image = TextPicture::draw(texture, *f);
    entry.ok = true;
    return entry;
}

FontRenderer* TextureCache::font(const std::string& path) {
    auto& slot = fonts_[path];
    // A font that fails to open keeps its slot, so open() runs once per path.
    if (!slot) {
        slot = std::make_unique<FontRenderer>();
        slot->open(path);
    }
    return slot.get();
}

Color TextureCache::tint(const Texture* texture) {
    if (!texture || !texture->isColor()) return {1, 1, 1, 1};
    return texture->color;
}

}  // namespace engine
