#include "Game/Layers/StageFrame.h"

#include "Game/Layers/StageRunDelegate.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace StageFrame {

bool queueClearAtGoal(StageLayer& stage) {
    StageRunDelegate* scene = stage.getRunDelegate();
    if (!scene || scene->getScore() < scene->getGoal())
        return false;
    StageLayer* target = &stage;
    stage.runAction(engine::Sequence::create(engine::DelayTime::create(kClearDelay),
                                             engine::CallFunc::create([target] { target->stageClear(); })));
    return true;
}

float nextPointX(int s, float scoreDistance, const DistanceRule& rule, float winWidth, float playerX) {
    const float missing = pointDistance(winWidth) - scoreDistance;
    // Before the first point the distance grows slower, so the missing part stands for more travel.
    if (s < 1)
        return rule.divisor != 0.f ? playerX + missing / rule.divisor : playerX + missing;
    return playerX + missing;
}

bool scoreByDistance(StageLayer& stage, float& scoreDistance, const DistanceRule& rule, float winWidth,
                     float playerX) {
    StageRunDelegate* scene = stage.getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    scoreDistance += s < 1 ? rule.firstPointRate : kDistancePerFrame;
    bool scored = false;
    if (scoreDistance >= pointDistance(winWidth)) {
        scoreDistance = 0.f;
        if (scene) {
            scene->addScore();
            scored = true;
        }
    }
    // The base moves the marks only while they are shown.
    stage.updateBestLine(nextPointX(s, scoreDistance, rule, winWidth, playerX));
    return scored;
}

float obstacleWidth(const char* frame, float scaleX, const char* stageName, const char* consequence) {
    engine::Sprite* scratch = engine::Sprite::createWithSpriteFrameName(frame);
    if (!scratch) {
        engine::log("%s: no %s, %s", stageName, frame, consequence);
        return 0.f;
    }
    // Only the width is read, so the y scale does not matter.
    scratch->setScaleX(scaleX);
    return scratch->getBoundingBox().size.width;
}

}  // namespace StageFrame
