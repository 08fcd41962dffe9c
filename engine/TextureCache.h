// TextureCache: one texture per image file, shared by every sprite that shows it.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/RefPtr.h"
#include "engine/Texture2D.h"

namespace engine {

class TextureCache {
public:
    static TextureCache* getInstance();

    // The texture of the file, loaded on first use; nullptr and a log line when it cannot be read.
    Texture2D* addImage(const std::string& path);
    // Null when the file has not been loaded.
    Texture2D* getTextureForKey(const std::string& path) const;
    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Textures that only the cache still holds.
    void removeUnusedTextures();
    void removeAll();
    size_t getTextureCount() const { return textures_.size(); }

    ~TextureCache();

private:
    TextureCache() = default;
    std::string resolve(const std::string& path) const;
    std::unordered_map<std::string, RefPtr<Texture2D>> textures_;
};

}  // namespace engine
