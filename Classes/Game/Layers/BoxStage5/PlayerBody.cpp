/*
 * Sets up the rope shape and picture, then builds a dynamic body from them. Call initSprite before
 * createBody, which loads the shape by the name stored there.
 */
#include "Game/Layers/BoxStage5/PlayerBody.h"

#include "App/AssetNames.h"
#include "engine/Sprite.h"

namespace {
constexpr const char* kShape = "main_rope";
constexpr const char* kFrame = AssetNames::kRopeFrame;
constexpr int kDynamic = 1;
}  // namespace

void PlayerBody::initSprite() {
    shapeName = kShape;
    setSprite(engine::Sprite::createWithSpriteFrameName(kFrame));
}

void PlayerBody::createBody() {
    setBodyType(kDynamic);
    LoadBody();
    settleBody();
}
