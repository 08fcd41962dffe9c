// Layer: a full-screen node placed by its bottom-left corner, with touch handlers that subclasses override
// and bind to their listeners. LayerColor: a layer filled with one colour.
#pragma once

#include <vector>

#include "engine/Node.h"

namespace engine {

class Event;
class Touch;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

protected:
    Layer() = default;
};

class LayerColor : public Layer {
public:
    // Full screen.
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) override;

protected:
    LayerColor() = default;
};

}  // namespace engine
