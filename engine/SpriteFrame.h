// SpriteFrame: a picture inside a texture. The rectangle is in texture pixels with y down from the top left
// (as atlases store it) and the unrotated size; a rotated frame lies turned 90 degrees clockwise in the
// texture. Offset and original size describe the trimming: the offset is the centre of the trimmed rectangle
// minus the centre of the untrimmed picture, in pixels, y up.
#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/RefPtr.h"
#include "engine/Texture2D.h"
#include "engine/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // Autoreleased. An empty originalSizeInPixels means untrimmed (the rectangle's size).
    static SpriteFrame* create(Texture2D* texture, const Rect& rectInPixels, bool rotated = false,
                               const Vec2& offsetInPixels = Vec2(),
                               const Size& originalSizeInPixels = Size());
    // The whole texture.
    static SpriteFrame* createWithTexture(Texture2D* texture);

    bool init(Texture2D* texture, const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
              const Size& originalSizeInPixels);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRectInPixels() const { return rectInPixels_; }
    Rect getRect() const;  // in points
    bool isRotated() const { return rotated_; }
    const Vec2& getOffsetInPixels() const { return offsetInPixels_; }
    Vec2 getOffset() const;  // in points
    const Size& getOriginalSizeInPixels() const { return originalSizeInPixels_; }
    Size getOriginalSize() const;  // in points: the content size of a sprite showing this frame

    // The name it is known by in the sprite-frame cache; empty for a frame made by hand.
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }

private:
    RefPtr<Texture2D> texture_;
    Rect rectInPixels_;
    bool rotated_ = false;
    Vec2 offsetInPixels_;
    Size originalSizeInPixels_;
    std::string name_;
};

}  // namespace engine
