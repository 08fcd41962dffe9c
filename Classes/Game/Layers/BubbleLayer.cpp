#include "Game/Layers/BubbleLayer.h"

#include "App/CommonFunction.h"
#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = "main_bg_bubble.png";
constexpr float kRiseSpeed = 300.f;
constexpr float kNarrowest = 0.9f;  // of the bubble's width, at the pulse's pinch

}  // namespace

const WeatherStream BubbleLayer::kStream{
    6,      // columns
    0.2f,   // chance
    150.f,  // row gap
    0.5f,   // spawn interval
    20.f,   // spawn margin, below the bottom
    false,  // rises
};

void BubbleLayer::createSprite(float x, float y) {
    engine::Sprite* bubble = engine::Sprite::createWithSpriteFrameName(kFrame);
    if (!bubble) {
        return;
    }
    bubble->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    const float c = static_cast<float>(CommonFunction::getRandInt(30, 100)) * 0.01f;
    bubble->setScale(c);
    const engine::Rect box = bubble->getBoundingBox();
    const engine::Vec2 jitter = weatherJitter(box);
    sprites.add(this, bubble, engine::Vec2(x + jitter.x, y + jitter.y));

    const float t = 0.15f + 0.01f * static_cast<float>(CommonFunction::getRandInt(0, 5));
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(t, kNarrowest * c, c), engine::ScaleTo::create(t, c, c))));

    // Out half a width, back, out to the other side, back: a sway centred on the rising path.
    const float d = 0.4f + 0.01f * static_cast<float>(CommonFunction::getRandInt(0, 10));
    const float a = box.size.width * 0.5f;
    bubble->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveBy::create(d, engine::Vec2(-a, 0.f)), engine::MoveBy::create(d, engine::Vec2(a, 0.f)),
        engine::MoveBy::create(d, engine::Vec2(a, 0.f)), engine::MoveBy::create(d, engine::Vec2(-a, 0.f)))));
}

engine::Vec2 BubbleLayer::motion(float dt) const {
    return engine::Vec2(0.f, kRiseSpeed * dt);
}
