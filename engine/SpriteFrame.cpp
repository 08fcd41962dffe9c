/*
 * Keeps a picture's place in a texture in pixels and gives it out in points. Both factories end in
 * init, which stores the values; the point getters divide by contentScaleFactor() on each call, so
 * they follow the factor in force at that moment.
 */
#include "engine/SpriteFrame.h"

#include "engine/Log.h"
#include "engine/Texture2D.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rectInPixels, bool rotated,
                                 const Vec2& offsetInPixels, const Size& originalSizeInPixels) {
    return createAutoreleased(new SpriteFrame, [&](SpriteFrame* f) {
        return f->init(texture, rectInPixels, rotated, offsetInPixels, originalSizeInPixels);
    });
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    // Checked here as well as in init, because the texture's size is read before init runs.
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    return create(texture, Rect(Vec2(), texture->getContentSizeInPixels()));
}

bool SpriteFrame::init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                       const Size& originalSizeInPixels) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return false;
    }
    texture_ = texture;
    rectInPixels_ = rectInPixels;
    rotated_ = rotated;
    offsetInPixels_ = offsetInPixels;
    // Both sides must be positive for the size to count: {0, 40} falls back to the rectangle's
    // size, just as the default does.
    originalSizeInPixels_ = (originalSizeInPixels.width > 0 && originalSizeInPixels.height > 0)
                                ? originalSizeInPixels
                                : rectInPixels.size;
    return true;
}

Rect SpriteFrame::getRect() const {
    const float scale = contentScaleFactor();
    return {rectInPixels_.origin / scale, rectInPixels_.size / scale};
}

Vec2 SpriteFrame::getOffset() const {
    return offsetInPixels_ / contentScaleFactor();
}

Size SpriteFrame::getOriginalSize() const {
    return originalSizeInPixels_ / contentScaleFactor();
}

}  // namespace engine
