#include "Game/Layers/Stage1Layer.h"

#include <new>

#include "App/CommonFunction.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kBarFrame = "main_enemy_stage_1.png";
constexpr const char* kBarHighlightFrame = "main_enemy_highlight_stage_1.png";

constexpr int kBarCount = 6;  // three pairs
constexpr float kBarGap = 55.f;
constexpr float kClearDelay = 0.5f;
// How far a lower bar reaches below the bottom edge at least.
constexpr float kBarOverhang = 10.f;

// 250 to 300 points to the next pair.
float drawBarSpace() {
    return static_cast<float>(CommonFunction::getRandInt(25, 30) * 10);
}

}  // namespace

Stage1Layer* Stage1Layer::create() {
    return engine::createAutoreleased(new (std::nothrow) Stage1Layer(),
                                      [](Stage1Layer* s) { return s->init(); });
}

bool Stage1Layer::init() {
    if (!StageLayer::init())
        return false;
    createBar();
    // The best mark alone stands at the pair to pass; a dashed line through the bars would only clutter.
    hasBrokenBestLine = false;
    return true;
}

void Stage1Layer::initVariables() {
    StageLayer::initVariables();
    barGap = kBarGap;
    barSpace = 0.f;
    nextBarX = winSize.width * 2;
    barCounter = 0;
    isPassing = false;
    barCount = 0;
}

bool Stage1Layer::isChallenge() const {
    return PrivateUserDefault::getIsChallengeMode();
}

float Stage1Layer::upperBarY(int r) const {
    return winSize.height * (0.75f + 0.1f * static_cast<float>(r));
}

void Stage1Layer::placeLowerBar(size_t index) {
    if (index == 0 || index >= bars.size())
        return;
    const engine::Sprite* upper = bars[index - 1];
    engine::Sprite* lower = bars[index];
    lower->setScaleY(1.f);
    lower->setPosition(upper->getPositionX(),
                       upper->getPositionY() - barGap - lower->getBoundingBox().size.height);
    // On screens taller than 572 points a high pair's lower bar ends above the bottom edge and leaves a
    // second way under it: stretch it down past the edge, its top (the opening) where it was.
    const engine::Rect box = lower->getBoundingBox();
    if (box.getMinY() > -kBarOverhang && box.size.height > 0.f) {
        const float top = box.getMaxY();
        const float height = top + kBarOverhang;
        lower->setScaleY(height / box.size.height);
        lower->setPositionY(top - height / 2);
    }
}

void Stage1Layer::placeHighlight(size_t index) {
    if (index >= bars.size() || index >= barHighlights.size())
        return;
    barHighlights[index]->setPosition(bars[index]->getPosition());
    barHighlights[index]->setScaleY(bars[index]->getScaleY());
}

int Stage1Layer::drawPairHeight(int s) const {
    if (s < 8)
        return CommonFunction::getRandInt(2, 3);
    if (s <= 20)
        return CommonFunction::getRandInt(1, 4);
    // From 21 on, consecutive pairs swing between low and high.
    return barCounter % 2 == 0 ? CommonFunction::getRandInt(0, 2) : CommonFunction::getRandInt(3, 5);
}

void Stage1Layer::createBar() {
    // A random start of the zig-zag parity.
    if (engine::random32() % 100 > 50)
        ++barCounter;
    for (int i = 0; i < kBarCount; ++i) {
        engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName(kBarFrame);
        if (!bar) {
            engine::log("Stage1Layer: no %s, the stage has no bars", kBarFrame);
            return;
        }
        bar->setColor(mainColor);
        barSpace = drawBarSpace();
        const int r = CommonFunction::getRandInt(2, 3);
        bars.push_back(bar);
        if (i % 2 == 0) {
            ++barCount;
            ++barCounter;
            bar->setPosition(nextBarX, upperBarY(r));
            nextBarX = bar->getPositionX() + barSpace;
        } else {
            placeLowerBar(static_cast<size_t>(i));
        }
        addChild(bar, kTagBar, kTagBar);

        if (engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kBarHighlightFrame)) {
            highlight->setColor(highlightColor);
            highlight->setOpacity(static_cast<uint8_t>(highlightOpacity));
            highlight->setPosition(bar->getPosition());
            addChild(highlight, kTagBarHighlight, kTagBarHighlight);
            barHighlights.push_back(highlight);
            placeHighlight(barHighlights.size() - 1);
        }
    }
}

void Stage1Layer::update(float) {
    if (isGameEnd)
        return;
    updatePlayer();
    updateRope();
    updateBar();
    if (isChallenge())
        return;
    GameScene* scene = getGameScene();
    if (scene && scene->getScore() >= scene->getGoal()) {
        // Queued every frame at the goal; the first to fire clears, the rest find the stage ended.
        runAction(engine::Sequence::create(engine::DelayTime::create(kClearDelay),
                                           engine::CallFunc::create([this] { stageClear(); })));
    }
}

void Stage1Layer::updateBar() {
    if (!player)
        return;
    GameScene* scene = getGameScene();
    const int s = scene ? scene->getScore() : 0;
    const int b = scene ? scene->getBest() : 0;
    const int goal = scene ? scene->getGoal() : 0;
    const bool ordinary = !isChallenge();
    const float headX = player->getPositionX();

    for (size_t i = 0; i < bars.size(); ++i) {
        engine::Sprite* bar = bars[i];
        const bool upper = i % 2 == 0;

        if (headX - bar->getPositionX() > winSize.width / 2) {
            barSpace = drawBarSpace();
            const int r = drawPairHeight(s);
            if (upper) {
                ++barCount;
                ++barCounter;
                bar->setPosition(nextBarX, upperBarY(r));
                nextBarX = bar->getPositionX() + barSpace;
            } else {
                placeLowerBar(i);
            }
            if (ordinary && scene && barCount >= goal)
                bar->setColor(goalColor);
            else if (barCount > 0 && barCount == b)
                bar->setColor(bestColor);
            else
                bar->setColor(mainColor);
            placeHighlight(i);
        }

        if (upper) {
            const float right = bar->getBoundingBox().getMaxX();
            if (headX > right && isPassing) {
                isPassing = false;
            } else if (bar->getPositionX() < headX && headX < right && !isPassing) {
                isPassing = true;
                if (scene)
                    scene->addScore();
            }
        }

        if (player->getBoundingBox().intersectsRect(bar->getBoundingBox()))
            gameEnd(false);
    }

    // The mark stands at the nearest pair whose middle is still ahead: the pair whose point equals the best.
    // The pair just scored is behind that middle, so the mark leaves it in the frame of the point.
    if (isBestLineShown) {
        const engine::Sprite* next = nullptr;
        for (size_t i = 0; i < bars.size(); i += 2) {
            const float x = bars[i]->getPositionX();
            if (x >= headX && (!next || x < next->getPositionX()))
                next = bars[i];
        }
        if (next)
            updateBestLine(next->getPositionX());
    }
}

void Stage1Layer::gameStart() {
    StageLayer::gameStart();
    GameScene* scene = getGameScene();
    const int b = scene ? scene->getBest() : 0;
    if (b < 1 || b > 3)
        return;
    for (size_t i : {static_cast<size_t>(2 * (b - 1)), static_cast<size_t>(2 * (b - 1) + 1)}) {
        if (i < bars.size())
            bars[i]->setColor(bestColor);
    }
}

bool Stage1Layer::gameEnd(bool isFallen) {
    return StageLayer::gameEnd(isFallen);
}

bool Stage1Layer::stageClear() {
    return StageLayer::stageClear();
}

void Stage1Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (engine::Sprite* bar : bars)
        bar->setColor(mainColor);
    for (engine::Sprite* highlight : barHighlights) {
        highlight->setColor(highlightColor);
        highlight->setOpacity(static_cast<uint8_t>(highlightOpacity));
    }
}
