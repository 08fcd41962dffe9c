/*
 * Runs a stage of bars that slide up and down and are reused rather than rebuilt. Creation lays
 * the whole set out from left to right, and the per-frame work then moves a bar that has fallen
 * half a screen behind the player to the far end, where it gets a new height and a new slide.
 * nextBarX carries the right edge of the last placed bar from one placement to the next, so it
 * must be set before the first bar is laid. Ending or clearing the stage pauses the slides, and a
 * restart resumes them.
 */
#include "Game/Layers/Stage2Layer.h"

#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kBarFrame = AssetNames::kEnemyFrame4;
constexpr int kBarCount = 7;
constexpr float kBarScale = 0.25f;
constexpr float kCreationGapFactor = 3.35f;
constexpr int kMidHeightEvery = 5;
constexpr StageFrame::DistanceRule kDistanceRule{0.7f, 0.35f};

}  // namespace

Stage2Layer* Stage2Layer::create() {
    return engine::createAutoreleased(new Stage2Layer(), [](Stage2Layer* s) { return s->init(); });
}

bool Stage2Layer::init() {
    if (!StageLayer::init())
        return false;
    createBar();
    return true;
}

void Stage2Layer::initVariables() {
    StageLayer::initVariables();
    nextBarX = winSize.width * 2;
    barCount = 0;
    scoreDistance = 0.f;
    goalBarPlaced = false;
}

void Stage2Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateBar(); });
}

void Stage2Layer::updatePlayer() {
    StageLayer::updatePlayer();
    if (player)
        StageFrame::scoreByDistance(*this, scoreDistance, kDistanceRule, winSize.width,
                                    player->getPositionX());
}

float Stage2Layer::recycledGapFactor(int s) {
    if (s < 8)
        return 3.25f;
    if (s <= 20)
        return 3.0f;
    if (s <= 25)
        return 2.75f;
    return 2.65f;
}

void Stage2Layer::runSlide(engine::Sprite* bar, bool fromTop, float height) {
    const float d = 1.25f + 0.1f * static_cast<float>(CommonFunction::getRandInt(0, 3));
    const float p = 0.25f * static_cast<float>(CommonFunction::getRandInt(0, 3));
    const engine::Vec2 travel(0.f, kSlideShare * height);
    // Both moves are relative and cancel each other, so the bar returns to its starting height
    // every cycle and does not drift. With draws of 2 and 2, a move takes 1.45 s and a wait 0.5 s,
    // which makes a cycle of 3.9 s.
    engine::FiniteTimeAction* down = engine::MoveBy::create(d, engine::Vec2(0.f, -travel.y));
    engine::FiniteTimeAction* up = engine::MoveBy::create(d, travel);
    engine::FiniteTimeAction* first = fromTop ? down : up;
    engine::FiniteTimeAction* second = fromTop ? up : down;
    engine::Action* slide = engine::RepeatForever::create(
        engine::Sequence::create(first, engine::DelayTime::create(p), second, engine::DelayTime::create(p)));
    if (slide)
        slide->setTag(kSlideActionTag);
    bar->runAction(slide);
}

void Stage2Layer::placeBar(size_t index, float gapFactor, bool atCreation) {
    engine::Sprite* bar = bars[index];
    // The box includes the scale, so the scale has to be set before a bar is placed.
    const engine::Size box = bar->getBoundingBox().size;
    const float w = box.width;
    const float h = box.height;
    const float top = winSize.height - h / 2;
    const float bottom = h / 2;
    const bool fromTop = index % 2 == 0;

    const float x = nextBarX + gapFactor * w;
    const int r = CommonFunction::getRandInt(0, 2);
    // Steps are half a bar height inwards from the flush position; a draw of 2 moves the centre
    // one full height in.
    float y = fromTop ? top - r * h * 0.5f : bottom + r * h * 0.5f;
    // barCount is the number of bars placed before this one, as the callers raise it afterwards.
    // Counts 5, 10 and 15 are therefore centred.
    if (barCount % kMidHeightEvery == 0)
        y = winSize.height / 2;
    // The first two bars only lean a little off their edge, so the very first is never centred.
    if (atCreation && index < 2) {
        const int q = CommonFunction::getRandInt(0, 2);
        y = fromTop ? top - q * h * 0.25f : bottom + q * h * 0.25f;
    }
    bar->setPosition(x, y);
    nextBarX = bar->getBoundingBox().getMaxX();
    runSlide(bar, fromTop, h);
}

void Stage2Layer::createBar() {
    for (int i = 0; i < kBarCount; ++i) {
        engine::Sprite* bar = engine::Sprite::createWithSpriteFrameName(kBarFrame);
        if (!bar) {
            engine::log("Stage2Layer: no %s, the stage has no bars", kBarFrame);
            return;
        }
        bar->setColor(mainColor);
        bar->setScale(kBarScale);
        // The bar goes into the list first because placeBar looks it up by index.
        bars.push_back(bar);
        placeBar(bars.size() - 1, kCreationGapFactor, true);
        addChild(bar, kTagBar, kTagBar);
        ++barCount;
    }
}

void Stage2Layer::updateBar() {
    if (!player)
        return;
    StageRunDelegate* scene = getRunDelegate();
    const int s = scene ? scene->getScore() : 0;
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::Sprite* bar = bars[i];
        if (player->getPositionX() - bar->getPositionX() > winSize.width / 2) {
            // The old slide must stop here, or it would keep moving the bar together with the new
            // one.
            bar->stopAllActions();
            placeBar(i, recycledGapFactor(s), false);
            // The last bar before the goal: marked once, with a screen's width of room after it.
            if (scene && scene->getGoal() - 2 == s && !goalBarPlaced) {
                bar->setColor(goalColor);
                goalBarPlaced = true;
                // This comes after the bar is placed, so the extra room lies behind it and not in
                // front. With a goal of 30, this happens at score 28.
                nextBarX += winSize.width;
            }
            ++barCount;
        }
        if (player->getBoundingBox().intersectsRect(bar->getBoundingBox()))
            gameEnd(false);
    }
}

void Stage2Layer::stopallAction() {
    for (engine::Sprite* bar : bars)
        bar->pause();
}

bool Stage2Layer::gameEnd(bool isFallen) {
    const bool ended = StageLayer::gameEnd(isFallen);
    // The bars freeze only if the base class reports that the run really ended.
    if (ended)
        stopallAction();
    return ended;
}

bool Stage2Layer::stageClear() {
    const bool cleared = StageLayer::stageClear();
    if (cleared)
        stopallAction();
    return cleared;
}

void Stage2Layer::timeRestart() {
    StageLayer::timeRestart();
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::log("%d bar resume", static_cast<int>(i));
        bars[i]->resume();
    }
}

void Stage2Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (engine::Sprite* bar : bars)
        bar->setColor(mainColor);
}
