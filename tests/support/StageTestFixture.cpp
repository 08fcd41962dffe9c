/*
 * Puts a test's stage into a real game scene and drives it. sceneWithoutStage must come first: it
 * sets game_, which runWithStage and scoreUpTo use without checking.
 */
#include "tests/support/StageTestFixture.h"

#include <string>

#include "App/PrivateUserDefault.h"
#include "Game/Layers/StageLayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace testing_support {

void StageTestFixture::useFrameHeight(float frameHeight) {
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize(engine::Size(640, frameHeight));
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
}

void StageTestFixture::scoreUpTo(int score) {
    // A score already at or above the target is left alone.
    while (game_->getScore() < score)
        game_->addScore();
}

bool StageTestFixture::logHas(std::string_view text) const {
    for (const std::string& line : logLines()) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void StageTestFixture::autopilotStep(StageLayer* stage) {
    // ASSERT ends only this function, so a caller carries on after a null stage.
    ASSERT_NE(stage, nullptr);
    stage->describeObstacles(autopilotView_);
    // The finger is set before the frame runs, so the choice is in place for that same frame.
    if (autopilot_.decide(autopilotView_))
        stage->touchBegan(engine::Point());
    else
        stage->touchEnded(engine::Point());
    step();
}

engine::Scene* StageTestFixture::sceneWithoutStage(int stageId, bool challenge) {
    PrivateUserDefault::setIsChallengeMode(challenge);
    engine::Scene* scene = GameScene::createScene(kGameModeNormal, stageId, false);
    // The cast gives null when the child is missing or of another type, and the test then fails
    // with the stage number.
    game_ = scene ? dynamic_cast<GameScene*>(scene->getChildByTag(2)) : nullptr;
    if (!game_) {
        ADD_FAILURE() << "no game scene for stage " << stageId;
        return nullptr;
    }
    game_->removeChildByTag(GameScene::kTagStage);
    game_->removeChildByTag(GameScene::kTagHelp);
    return scene;
}

void StageTestFixture::runWithStage(engine::Scene* scene, StageLayer* stage) {
    ASSERT_NE(stage, nullptr);
    // The stage joins the scene before the scene starts running.
    game_->addChild(stage, GameScene::kTagStage, GameScene::kTagStage);
    runScene(scene);
}

}  // namespace testing_support
