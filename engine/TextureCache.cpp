/*
 * Maps the full path of an image to its one texture and holds a reference to each. addImage
 * resolves the name, then returns the listed texture or starts loading a new one; lookups and
 * removals work on the same map. Callers get plain pointers, so one that keeps a texture must
 * retain it.
 */
#include "engine/TextureCache.h"

#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache cache;
    return &cache;
}

TextureCache::~TextureCache() {
    removeAll();
}

std::string TextureCache::resolve(const std::string& path) const {
    if (path.empty())
        return {};
    return FileUtils::getInstance()->fullPathForFilename(path);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    const std::string fullPath = resolve(path);
    if (fullPath.empty()) {
        log("TextureCache: image not found: %s", path.c_str());
        return nullptr;
    }
    // Keyed by full path, so different names for one file share a texture.
    if (auto it = textures_.find(fullPath); it != textures_.end())
        return it->second.get();
    auto* texture = new Texture2D;
    // Pictures decode side by side on worker threads; the first to draw one waits for it.
    if (!texture->initWithFileInBackground(fullPath)) {
        delete texture;
        return nullptr;
    }
    // adopt takes over the reference the new texture starts with, so a count of 1 means the cache
    // alone, as removeUnusedTextures expects.
    textures_.emplace(fullPath, RefPtr<Texture2D>::adopt(texture));
    return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    // A full path is found directly; any other name is resolved first, and an empty result matches
    // nothing since addImage lists no empty path.
    auto it = textures_.find(path);
    if (it == textures_.end()) {
        const std::string fullPath =
            FileUtils::getInstance()->isFileExist(path) ? resolve(path) : std::string();
        it = textures_.find(fullPath);
    }
    return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeTexture(Texture2D* texture) {
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    if (Texture2D* texture = getTextureForKey(path))
        removeTexture(texture);
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAll() {
    // Emptied before any texture goes, so that nothing freed meanwhile finds itself still listed.
    std::unordered_map<std::string, RefPtr<Texture2D>> held;
    held.swap(textures_);
}

}  // namespace engine
