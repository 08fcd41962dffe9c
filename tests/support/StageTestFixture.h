// One stage played inside its real game scene: the scene of a stage number with its own stage layer and help
// card taken out and a test's subclass of the stage put in its place, plus the moves every stage suite makes
// on it (scoring up, holding the head level, reading the log, the delayed clear at the goal).
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string_view>
#include <vector>

#include "Game/Autopilot/Autopilot.h"
#include "Game/Autopilot/ObstacleView.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinTable.h"
#include "engine/Ref.h"
#include "tests/support/GameFixture.h"

class StageLayer;

namespace engine {
class Scene;
}  // namespace engine

namespace testing_support {

// A test's stage subclass, created and set up the way the game creates its stages.
template <class T>
T* makeStage() {
    return engine::createAutoreleased(new T(), [](T* s) { return s->init(); });
}

class StageTestFixture : public GameFixture {
protected:
    // Runs the game scene of stage `stageId` (normal mode, challenge as asked) with a new T in place of the
    // stage's own layer and no help card; the T, or null when the scene or the stage cannot be made.
    template <class T>
    T* startStage(int stageId, bool challenge = false) {
        engine::Scene* scene = sceneWithoutStage(stageId, challenge);
        if (!scene)
            return nullptr;
        T* stage = makeStage<T>();
        runWithStage(scene, stage);
        return stage;
    }

    // A frame 640 pixels wide and this high, showing 320 points across.
    static void useFrameHeight(float frameHeight);
    void scoreUpTo(int score);
    // Keeps the head level at height y for the next frame.
    template <class T>
    static void hover(T* stage, float y) {
        stage->player->setPositionY(y);
        stage->velocityY = 0.f;
    }
    // Whether some line of the engine log holds `text`.
    bool logHas(std::string_view text) const;
    // One frame flown by the autopilot: it reads the stage, puts the finger down or lifts it through the
    // stage's touch operations, and the frame runs.
    void autopilotStep(StageLayer* stage);

    // Plays to the goal, the head dying a frame later when asked: no clear in the next 28 frames, and
    // 4 frames on the stage has ended, cleared only when the head lived.
    template <class T>
    void expectGoalClearsHalfASecondLater(T* stage, bool dieInBetween);

    // A wave built two points short of the goal, so in the goal colour, then a new skin: every enemy and the
    // head take the skin's main colour.
    template <class T>
    void expectNewSkinTintsEveryEnemyPlain(T* stage, int skin);

    // Where the best marks stand after a frame begun at score `before`: the distance still missing to the
    // next point ahead of the head, stretched by the slower pace of the flight before the first point.
    template <class T>
    static float nextPointX(const T* stage, int before, float firstPace) {
        const float missing = 0.75f * 320.f - stage->getScoreDistance();
        const float headX = stage->player->getPositionX();
        return before < 1 ? headX + missing / firstPace : headX + missing;
    }

    // Shows the best marks, then runs `frames` frames of `frame` (the stage's update, with whatever holds the
    // head); after each, the mark (and the line, when `withLine`) must stand at nextPointX. The frames, from
    // 1, in which a point was scored.
    template <class T, class Frame>
    std::vector<int> distancePointFrames(T* stage, int frames, float firstPace, bool withLine, Frame frame);

    GameScene* game_ = nullptr;
    autopilot::Autopilot autopilot_;

private:
    autopilot::ObstacleView autopilotView_;
    engine::Scene* sceneWithoutStage(int stageId, bool challenge);
    void runWithStage(engine::Scene* scene, StageLayer* stage);
};

template <class T>
void StageTestFixture::expectGoalClearsHalfASecondLater(T* stage, bool dieInBetween) {
    ASSERT_NE(stage, nullptr);
    stage->gameStart();
    scoreUpTo(game_->getGoal());
    step(1);
    if (dieInBetween) {
        EXPECT_TRUE(stage->gameEnd(false));
    }
    step(28);
    EXPECT_FALSE(game_->getIsSuccess());
    step(4);
    EXPECT_EQ(game_->getIsSuccess(), !dieInBetween);
    EXPECT_TRUE(stage->isGameEnd);
}

template <class T, class Frame>
std::vector<int> StageTestFixture::distancePointFrames(T* stage, int frames, float firstPace, bool withLine,
                                                       Frame frame) {
    std::vector<int> pointFrames;
    stage->showBestLine();
    const engine::Node* mark = stage->getChildByTag(200);
    const engine::Node* line = stage->getChildByTag(21);
    EXPECT_NE(mark, nullptr);
    if (withLine) {
        EXPECT_NE(line, nullptr);
    }
    if (!mark || (withLine && !line))
        return pointFrames;
    for (int f = 1; f <= frames; ++f) {
        const int before = game_->getScore();
        frame();
        if (game_->getScore() != before)
            pointFrames.push_back(f);
        const float expected = nextPointX(stage, before, firstPace);
        EXPECT_FLOAT_EQ(mark->getPositionX(), expected) << f;
        if (withLine) {
            EXPECT_FLOAT_EQ(line->getPositionX(), expected) << f;
        }
    }
    return pointFrames;
}

template <class T>
void StageTestFixture::expectNewSkinTintsEveryEnemyPlain(T* stage, int skin) {
    ASSERT_NE(stage, nullptr);
    scoreUpTo(game_->getGoal() - 2);
    stage->createEnemy();
    ASSERT_FALSE(stage->enemies.empty());
    ASSERT_EQ(stage->enemies.front()->getColor(), stage->goalColor);
    stage->replaceSkin(skin);
    for (const auto* enemy : stage->enemies)
        EXPECT_EQ(enemy->getColor(), SkinTable::skin(skin).mainColor);
    EXPECT_EQ(stage->player->getColor(), SkinTable::skin(skin).mainColor);
}

}  // namespace testing_support
