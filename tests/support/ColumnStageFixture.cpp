/*
 * Puts pieces into a column stage by hand, at a place the test picks, and checks the highlights
 * that go with upright blocks. Each added piece enters both the scene tree and the stage's own
 * list, so it is a child of the layer and is also met by code that walks the list.
 */
#include "tests/support/ColumnStageFixture.h"

namespace testing_support {

engine::Sprite* BlockColumns::addEnemy(Stage* stage, const engine::Point& at, bool withHighlight) {
    engine::Sprite* block = engine::Sprite::createWithSpriteFrameName(kColumnPieceFrame);
    if (!block)
        return nullptr;
    block->setScale(1.25f);
    block->setPosition(at);
    stage->addChild(block, 101, 101);
    stage->enemies.push_back(block);
    // Without a highlight the two lists differ in length, and expectCompanions would stop at its
    // first check.
    if (withHighlight) {
        engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kColumnHighlightFrame);
        if (!highlight)
            return nullptr;
        highlight->setPosition(at);
        stage->addChild(highlight, 10, 10);
        stage->enemyHighlights.push_back(highlight);
    }
    return block;
}

void BlockColumns::expectCompanions(const Stage* stage) {
    // Stops here when the lengths differ, since the loop uses one index for both lists.
    ASSERT_EQ(stage->enemyHighlights.size(), stage->enemies.size());
    for (size_t i = 0; i < stage->enemies.size(); ++i) {
        const engine::Sprite* block = stage->enemies[i];
        const engine::Sprite* highlight = stage->enemyHighlights[i];
        EXPECT_EQ(highlight->getPosition(), block->getPosition()) << i;
        EXPECT_FLOAT_EQ(highlight->getScale(), block->getScale()) << i;
        EXPECT_EQ(highlight->getTag(), 10);
        EXPECT_EQ(highlight->getLocalZOrder(), 10);
        EXPECT_EQ(highlight->getParent(), stage);
        EXPECT_EQ(highlight->getColor(), stage->highlightColor) << i;
        EXPECT_EQ(highlight->getOpacity(), stage->highlightOpacity) << i;
    }
}

EnemyStage3* TurnedColumns::addEnemy(Stage* stage, const engine::Point& at) {
    EnemyStage3* enemy = EnemyStage3::createType(false);
    if (!enemy)
        return nullptr;
    // The same angle as TurnedColumns::kRotation.
    enemy->setRotation(45.f);
    enemy->setScale(1.25f);
    enemy->setPosition(at);
    stage->addChild(enemy, 101, 101);
    stage->enemies.push_back(enemy);
    return enemy;
}

}  // namespace testing_support
