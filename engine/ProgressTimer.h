// ProgressTimer: shows part of a sprite as a bar or a clockwise sweep. The sprite is held, not a child;
// its colour and opacity tint the drawing together with the timer's own.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace engine {

class Sprite;
struct Vertex;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    // Autoreleased; nullptr for a null sprite.
    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;

    // Content size follows the sprite.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }

    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // 0..100, clamped.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }

    // Relative to the content (0..1). RADIAL: the centre of the sweep. BAR: where the bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // BAR: per axis, 1 grows with the percentage and 0 stays whole; (1, 0) is a horizontal bar.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    // RADIAL: sweep anticlockwise instead.
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }

    void draw(Renderer& renderer, const AffineTransform& toWorld, const Color4B& displayedColor) override;

protected:
    ProgressTimer() = default;

private:
    // Appends the visible part of a triangle in content space (clipped to the sprite's picture).
    void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c);
    void buildBar();
    void buildRadial();

    RefPtr<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    float percentage_ = 0.f;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1.f, 1.f};
    bool reverse_ = false;

    // Scratch geometry for one draw, in content space; kept so drawing does not allocate once warm.
    std::vector<Vec2> triangles_;
    Rect clip_;  // the sprite's picture in content space
};

}  // namespace engine
