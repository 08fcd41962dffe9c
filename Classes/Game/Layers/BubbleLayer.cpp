#include "Game/Layers/BubbleLayer.h"

#include <cmath>
#include <new>

#include "App/CommonFunction.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kFrame = "main_bg_bubble.png";
constexpr float kRiseSpeed = 300.f;
constexpr int kColumns = 6;
constexpr float kChance = 0.2f;
constexpr float kSpawnInterval = 0.5f;
constexpr float kSpawnY = -20.f;
constexpr float kRowGap = 150.f;
constexpr float kNarrowest = 0.9f;  // of the bubble's width, at the pulse's pinch

}  // namespace

BubbleLayer* BubbleLayer::create() {
    return engine::createAutoreleased(new (std::nothrow) BubbleLayer(),
                                      [](BubbleLayer* layer) { return layer->init(); });
}

bool BubbleLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    setFirstSprites();
    return true;
}

void BubbleLayer::setFirstSprites() {
    const int rows = static_cast<int>(std::floor(size.height / kRowGap));
    for (int i = 0; i < rows; ++i) {
        const float y = (static_cast<float>(i) + 0.5f) * kRowGap;
        for (int j = 0; j < kColumns; ++j) {
            if (weatherChance(kChance)) {
                createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), y);
            }
        }
    }
}

void BubbleLayer::addSprites() {
    for (int j = 0; j < kColumns; ++j) {
        if (weatherChance(kChance)) {
            createSprite(size.width / kColumns * (static_cast<float>(j) + 0.5f), kSpawnY);
        }
    }
}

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
    bubble->setPosition(x + jitter.x, y + jitter.y);
    addChild(bubble);
    sprites.push(bubble);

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

void BubbleLayer::update(float dt) {
    if (!sprites.empty()) {
        sprites.moveAll(engine::Vec2(0.f, kRiseSpeed * dt));
        if (sprites.oldest()->getBoundingBox().getMinY() > size.height) {
            sprites.removeOldest();
        }
    }
    spawnTimer += dt;
    if (spawnTimer >= kSpawnInterval) {
        spawnTimer = 0.f;
        addSprites();
    }
}
