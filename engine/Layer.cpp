/*
 * Sets up screen-sized nodes and draws plain coloured rectangles. Creation runs through
 * createAutoreleased, which calls the init method given to it. The coloured layer stores its
 * colour in the node's own colour and opacity, and its draw method uses the displayed colour it is
 * handed.
 */
#include "engine/Layer.h"

#include <new>

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

Layer* Layer::create() {
    return createAutoreleased(new Layer(), [](Layer* l) { return l->init(); });
}

// The size is taken from the director once, here; nothing in this class follows a later change of
// the visible size.
bool Layer::init() {
    if (!Node::init())
        return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

// Declines the touch; a subclass must return true to claim it and be sent the rest.
bool Layer::onTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

LayerColor* LayerColor::create(const Color4B& color) {
    return createAutoreleased(new LayerColor(), [&color](LayerColor* l) { return l->initWithColor(color); });
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased(new LayerColor(),
                              [&](LayerColor* l) { return l->initWithColor(color, width, height); });
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size size = Director::getInstance()->getVisibleSize();
    return initWithColor(color, size.width, size.height);
}

// Layer::init sets the full visible size, so the requested size has to be set after it.
bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    if (!Layer::init())
        return false;
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

// Each corner is transformed on its own, so a rotated or skewed layer is drawn correctly. The two
// triangles share the edge from top-left to bottom-right, and a null texture leaves just the
// colour.
void LayerColor::draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) {
    const Size& size = getContentSize();
    if (size.width <= 0.f || size.height <= 0.f || displayedColor.a == 0)
        return;
    const Vec2 bl = toWorld.apply({0.f, 0.f});
    const Vec2 br = toWorld.apply({size.width, 0.f});
    const Vec2 tl = toWorld.apply({0.f, size.height});
    const Vec2 tr = toWorld.apply({size.width, size.height});
    const Vertex v[6] = {
        {bl, {0.f, 0.f}, displayedColor}, {br, {1.f, 0.f}, displayedColor}, {tl, {0.f, 1.f}, displayedColor},
        {tl, {0.f, 1.f}, displayedColor}, {br, {1.f, 0.f}, displayedColor}, {tr, {1.f, 1.f}, displayedColor},
    };
    renderer.drawTriangles(nullptr, v, 6);
}

}  // namespace engine
