/*
 * Shows one frame of a texture as a node. The factories that take a picture lead to
 * initWithSpriteFrame, which runs init and then setSpriteFrame, where the frame and the content
 * size are replaced together. Drawing starts from those two: getQuad lays out the corners in node
 * space with their texture coordinates, and draw maps them to world space and submits triangles.
 * Frame rectangles are kept in pixels, so they are divided by the content scale factor before they
 * meet node sizes.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SceneDump.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace engine {

Sprite* Sprite::create() {
    return createAutoreleased(new Sprite, [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& pngFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(pngFile);
    if (!texture) {
        log("Sprite: cannot create from %s", pngFile.c_str());
        return nullptr;
    }
    return createWithTexture(texture);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return createAutoreleased(new Sprite, [&](Sprite* s) { return s->initWithTexture(texture); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return createAutoreleased(new Sprite, [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    // The cache has already logged a missing name, so null is returned here without going on to a
    // second message.
    return frame ? createWithSpriteFrame(frame) : nullptr;
}

bool Sprite::init() {
    if (!Node::init())
        return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture) {
    if (!texture) {
        log("Sprite: no texture");
        return false;
    }
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture);
    return frame && initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: no sprite frame");
        return false;
    }
    if (!init())
        return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // Setting the same frame again changes nothing, so a content size set by hand since then
    // survives.
    if (frame == frame_)
        return;
    frame_ = frame;
    // The untrimmed size is used, so frames trimmed differently from pictures of one size keep the
    // same content size.
    setContentSize(frame ? frame->getOriginalSize() : Size());
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) {
        setSpriteFrame(frame);
    }
}

Texture2D* Sprite::getTexture() const {
    return frame_ ? frame_->getTexture() : nullptr;
}

// Builds a new frame instead of changing the current one, which the cache or other sprites may
// share. The new frame is unrotated, untrimmed and has no name, so the dump then shows no "frame"
// field.
void Sprite::setTextureRect(const Rect& rectInPoints) {
    Texture2D* texture = getTexture();
    if (!texture) {
        log("Sprite: setTextureRect without a texture");
        return;
    }
    // Frames take pixels: at a scale of 2, a 10x20 point rectangle becomes 20x40.
    const float scale = contentScaleFactor();
    setSpriteFrame(
        SpriteFrame::create(texture, Rect(rectInPoints.origin * scale, rectInPoints.size * scale)));
}

Rect Sprite::getTextureRect() const {
    return frame_ ? frame_->getRect() : Rect();
}

SpriteQuad Sprite::getQuad() const {
    SpriteQuad quad;
    if (!frame_ || !frame_->getTexture())
        return quad;
    const Texture2D& texture = *frame_->getTexture();
    const float scale = contentScaleFactor();
    const Rect& r = frame_->getRectInPixels();
    const Size content = getContentSize();

    // The trimmed picture sits at the frame's offset from the centre of the untrimmed one.
    const float w = r.size.width / scale, h = r.size.height / scale;
    const Vec2 offset = frame_->getOffset();
    // With content 100 wide, a trimmed picture 60 wide and an offset of 5, x0 is 20 + 5 = 25 and
    // the right edge is at 85.
    const float x0 = (content.width - w) / 2 + offset.x, y0 = (content.height - h) / 2 + offset.y;
    quad.position[0] = {x0, y0};
    quad.position[1] = {x0 + w, y0};
    quad.position[2] = {x0, y0 + h};
    quad.position[3] = {x0 + w, y0 + h};
    // Flipping mirrors the positions about the content's centre and leaves the texture coordinates
    // alone, so the trimming offset is mirrored too: edges at 25 and 85 of 100 move to 75 and 15.
    for (Vec2& p : quad.position) {
        if (flippedX_)
            p.x = content.width - p.x;
        if (flippedY_)
            p.y = content.height - p.y;
    }

    const float tw = float(texture.getPixelsWide()), th = float(texture.getPixelsHigh());
    // Avoids dividing by zero below; the positions are already filled in.
    if (tw <= 0 || th <= 0)
        return quad;
    if (frame_->isRotated()) {
        // Stored turned clockwise: the picture's left edge runs along the top of the stored area.
        const float left = r.origin.x / tw, right = (r.origin.x + r.size.height) / tw;
        // The rectangle keeps its unrotated size, so height runs across and width runs down. A
        // 30x50 picture stored at (0, 0) in a 100x100 texture has right = 0.5 and bottom = 0.3.
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.width) / th;
        quad.texCoord[0] = {left, top};
        quad.texCoord[1] = {left, bottom};
        quad.texCoord[2] = {right, top};
        quad.texCoord[3] = {right, bottom};
    } else {
        const float left = r.origin.x / tw, right = (r.origin.x + r.size.width) / tw;
        const float top = r.origin.y / th, bottom = (r.origin.y + r.size.height) / th;
        // Texture y runs down and node y runs up, so the lower corners take the larger texture y.
        quad.texCoord[0] = {left, bottom};
        quad.texCoord[1] = {right, bottom};
        quad.texCoord[2] = {left, top};
        quad.texCoord[3] = {right, top};
    }
    return quad;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) {
    if (!frame_ || !frame_->getTexture() || displayedColor.a == 0)
        return;
    const SpriteQuad quad = getQuad();
    Vertex vertices[12];
    auto corner = [&](int c) {
        return Vertex{toWorld.apply(quad.position[c]), quad.texCoord[c], displayedColor};
    };
    if (!frame_->isRotated()) {
        // Two triangles that share the diagonal between corners 1 and 2 and wind the same way.
        static constexpr int kCorners[6] = {0, 1, 2, 1, 3, 2};
        for (int i = 0; i < 6; ++i)
            vertices[i] = corner(kCorners[i]);
        renderer.drawTriangles(frame_->getTexture(), vertices, 6);
        return;
    }
    // SDL's software renderer redraws any two triangles that make a rectangle as a plain (possibly
    // flipped) copy, which cannot turn a picture; a fan around the centre never makes a rectangle.
    const Vertex centre{toWorld.apply((quad.position[0] + quad.position[3]) / 2),
                        (quad.texCoord[0] + quad.texCoord[3]) / 2, displayedColor};
    // Corners are numbered row by row, so 0, 1, 3, 2 walks around the edge and the repeated 0
    // closes it: four triangles, 12 vertices.
    static constexpr int kRim[5] = {0, 1, 3, 2, 0};
    for (int i = 0; i < 4; ++i) {
        vertices[3 * i] = centre;
        vertices[3 * i + 1] = corner(kRim[i]);
        vertices[3 * i + 2] = corner(kRim[i + 1]);
    }
    renderer.drawTriangles(frame_->getTexture(), vertices, 12);
}

void Sprite::addDumpFields(DumpFields& fields) const {
    // Values go into the dump unquoted, so the name is encoded here. Frames without a name add no
    // field.
    if (frame_ && !frame_->getName().empty())
        fields.emplace_back("frame", jsonQuote(frame_->getName()));
}

}  // namespace engine
