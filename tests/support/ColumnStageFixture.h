// The two column stages lay the same columns: stage 2 (class Stage10Layer) of upright blocks that stand
// still and carry a highlight each, stage 10 (class Stage3Layer) of enemies turned 45 degrees, some of which
// slide. Each stage's traits say how its pieces differ; the fixture plays either stage and builds and reads
// its columns. The rules both share are one typed suite (tests/game/column_stages_test.cpp); each stage's
// own cases stay in its own suite on the same fixture.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/Layers/EnemyStage3.h"
#include "Game/Layers/Stage10Layer.h"
#include "Game/Layers/Stage3Layer.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/Types.h"
#include "tests/support/ColumnLayout.h"
#include "tests/support/StageTestFixture.h"

namespace testing_support {

// Stage 2's layer with its head, flags and blocks open to the test.
class TestStage10 : public Stage10Layer {
public:
    using Stage10Layer::enemies;
    using Stage10Layer::enemyHighlights;
    using Stage10Layer::goalColor;
    using Stage10Layer::highlightColor;
    using Stage10Layer::highlightOpacity;
    using Stage10Layer::isGameEnd;
    using Stage10Layer::mainColor;
    using Stage10Layer::player;
    using Stage10Layer::ropeMargin;
    using Stage10Layer::velocityY;
    using Stage10Layer::waveCount;
    using Stage10Layer::winSize;
};

// Stage 10's layer with its head, flags and enemies open to the test.
class TestStage3 : public Stage3Layer {
public:
    using Stage3Layer::enemies;
    using Stage3Layer::goalColor;
    using Stage3Layer::goalWavePlaced;
    using Stage3Layer::isBestLineShown;
    using Stage3Layer::isGameEnd;
    using Stage3Layer::isUndead;
    using Stage3Layer::mainColor;
    using Stage3Layer::player;
    using Stage3Layer::ropeMargin;
    using Stage3Layer::velocityY;
    using Stage3Layer::waveCount;
    using Stage3Layer::winSize;
};

constexpr const char* kColumnPieceFrame = "main_enemy_stage_2.png";
constexpr const char* kColumnHighlightFrame = "main_enemy_highlight_stage_2.png";

// Stage 2: upright blocks that never move, each with its highlight.
struct BlockColumns {
    using Stage = TestStage10;
    using Enemy = engine::Sprite;
    static constexpr const char* kSuiteName = "Stage2Blocks";
    static constexpr const char* kLayerName = "Stage10Layer";
    static constexpr int kStageId = 2;
    static constexpr float kRotation = 0.f;
    static constexpr float kDensest = 0.f;  // the drawn spacing as it is
    static constexpr bool kSomeRun = false;
    // Even at 480 points the outermost upright blocks just fit: none is parked.
    static constexpr bool kEdgePiecesStickOut = false;
    static float halfExtent(float w) { return w / 2; }
    static bool runs(const Enemy*) { return false; }
    // A block put where the test wants it, with its highlight unless told.
    static Enemy* addEnemy(Stage* stage, const engine::Point& at, bool withHighlight = true);
    // What goes with the pieces: every block's highlight at its place, in its size and the skin's tint.
    static void expectCompanions(const Stage* stage);
};

// Stage 10: enemies turned 45 degrees, some of which slide towards the head.
struct TurnedColumns {
    using Stage = TestStage3;
    using Enemy = EnemyStage3;
    static constexpr const char* kSuiteName = "Stage10TurnedEnemies";
    static constexpr const char* kLayerName = "Stage3Layer";
    static constexpr int kStageId = 10;
    static constexpr float kRotation = 45.f;
    // Turned enemies closer than 1.75 sizes would leave slits the head cannot pass.
    static constexpr float kDensest = 1.75f;
    static constexpr bool kSomeRun = true;
    // A turned enemy's box is √2 times its size: the first and the top slots always reach past an edge.
    static constexpr bool kEdgePiecesStickOut = true;
    static float halfExtent(float w) { return w * 0.70710678f; }
    static bool runs(const Enemy* enemy) { return enemy->getIsRun(); }
    static Enemy* addEnemy(Stage* stage, const engine::Point& at);
    static void expectCompanions(const Stage*) {}
};

// Gives the typed suites readable names.
struct ColumnStageNames {
    template <class Columns>
    static std::string GetName(int) {
        return Columns::kSuiteName;
    }
};

template <class Columns>
class ColumnStageFixture : public StageTestFixture {
protected:
    using Stage = typename Columns::Stage;
    using Enemy = typename Columns::Enemy;

    // The game scene of the stage running the test stage in place of its own, with the help card gone; a
    // taller window when asked.
    Stage* start(int clears = 0, float frameHeight = 960.f) {
        useFrameHeight(frameHeight);
        PrivateUserDefault::setClearCount(Columns::kStageId, clears);
        return startStage<Stage>(Columns::kStageId);
    }
    // w: an upright piece's width at the stages' scale of 1.25.
    static float pieceWidth() {
        engine::Sprite* scratch = engine::Sprite::createWithSpriteFrameName(kColumnPieceFrame);
        if (!scratch)
            return 0.f;
        scratch->setScale(1.25f);
        return scratch->getBoundingBox().size.width;
    }
    // Builds one column from the seed; the index of its first piece.
    static size_t buildColumn(Stage* stage, uint64_t seed) {
        const size_t first = stage->enemies.size();
        engine::setRandomSeed(seed);
        stage->createEnemy();
        return first;
    }
    static std::vector<Enemy*> piecesFrom(const Stage* stage, size_t first) {
        return std::vector<Enemy*>(stage->enemies.begin() + static_cast<long>(first), stage->enemies.end());
    }
    // Where the pieces of the column that starts at `first` stand, in the order they were built.
    static std::vector<engine::Point> columnFrom(const Stage* stage, size_t first) {
        std::vector<engine::Point> points;
        for (size_t i = first; i < stage->enemies.size(); ++i)
            points.push_back(stage->enemies[i]->getPosition());
        return points;
    }
    // The layout a column must follow: spacing from rLow, the parity's direction, parked above the screen.
    static ColumnRules rules(const Stage* stage, int rLow, int parity, bool goal) {
        const float w = pieceWidth();
        const float h = stage->winSize.height;
        return {w,
                h,
                stage->player->getPositionX() + stage->winSize.width,
                rLow,
                parity,
                goal,
                h + w,
                Columns::halfExtent(w),
                Columns::kDensest};
    }
};

}  // namespace testing_support
