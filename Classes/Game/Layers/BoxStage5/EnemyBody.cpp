/*
 * Chooses the shape name and picture for a standing or hanging obstacle, then builds a static body
 * from them. initSprite has to run before createBody, because LoadBody reads both, and the world
 * must be set by then.
 */
#include "Game/Layers/BoxStage5/EnemyBody.h"

#include "App/AssetNames.h"
#include "engine/Sprite.h"

namespace {
constexpr const char* kStandingShape = "main_enemy_stage_5_1";
constexpr const char* kStandingFrame = AssetNames::kEnemyFrame5Standing;
constexpr const char* kHangingShape = "main_enemy_stage_5_2";
constexpr const char* kHangingFrame = "main_enemy_stage_5_2.png";
constexpr int kStatic = 0;
}  // namespace

void EnemyBody::initSprite(bool flipped) {
    shapeName = flipped ? kHangingShape : kStandingShape;
    setSprite(engine::Sprite::createWithSpriteFrameName(flipped ? kHangingFrame : kStandingFrame));
    isAddedScore = false;
}

void EnemyBody::createBody() {
    setBodyType(kStatic);
    LoadBody();
    settleBody();
}
