// Sprite: a node that draws one sprite frame as a quad, tinted by its displayed colour and opacity.
// Its content size is the frame's untrimmed size in points.
#pragma once

#include <string>

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"

namespace engine {

// The drawn picture in node space and its texture coordinates, corners in the order bottom-left,
// bottom-right, top-left, top-right (flips already applied).
struct SpriteQuad {
    Vec2 position[4];
    Vec2 texCoord[4];
};

class Sprite : public Node {
public:
    // All autoreleased; nullptr (and a log line) when the picture cannot be found.
    static Sprite* create();  // no picture: draws nothing
    static Sprite* create(const std::string& pngFile);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& frameName);

    bool init() override;
    bool initWithTexture(Texture2D* texture);
    bool initWithSpriteFrame(SpriteFrame* frame);

    // Sets the picture and the content size. A null frame clears the picture.
    void setSpriteFrame(SpriteFrame* frame);
    // Keeps the current frame (and logs) when the name is not in the sprite-frame cache.
    void setSpriteFrame(const std::string& frameName);
    SpriteFrame* getSpriteFrame() const { return frame_.get(); }
    Texture2D* getTexture() const;

    // Shows a sub-rectangle of the current texture, in points with y down from the texture's top left;
    // the content size becomes the rectangle's size.
    void setTextureRect(const Rect& rectInPoints);
    // The rectangle shown, in points of the texture (y down).
    Rect getTextureRect() const;

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    SpriteQuad getQuad() const;

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) override;
    void addDumpFields(DumpFields& fields) const override;

protected:
    Sprite() = default;

private:
    RefPtr<SpriteFrame> frame_;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

}  // namespace engine
