/*
 * Runs a small side-scrolling flight in which a held touch speeds the head upwards and a released
 * one lets it sink. The touch callbacks only set a flag; update reads it each frame and works in a
 * fixed order: head, bumpers, new rope and camera, then old rope, then bars. Everything is placed
 * in the layer's own coordinates, and the layer itself slides left to act as the camera. Score and
 * hints belong to the parent scene. Nothing moves until gameStart, and isGameEnd marks the finish,
 * by crash or by clear.
 */
#include "Tutorial/TutorialLayer.h"

#include <cmath>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "Game/Layers/PlayerActions.h"
#include "Tutorial/TutorialScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

using AssetNames::kRopeFrame;
constexpr const char* kBarFrame = AssetNames::kEnemyFrame1;
constexpr const char* kTopBumperFrame = "tutorial_bumper_top.png";
constexpr const char* kBottomBumperFrame = "tutorial_bumper_bottom.png";
constexpr const char* kTopText = "tutorial_text_top_%s.png";
constexpr const char* kBottomText = "tutorial_text_bottom_%s.png";
constexpr const char* kEnemyText = "tutorial_text_enemy_%s.png";
constexpr const char* kSuccessFrame = "tutorial_result_success_%s.png";
constexpr const char* kFailFrame = "tutorial_result_fail_%s.png";

constexpr float kSpeedX = 2.0f;          // points per frame to the right
constexpr float kAccelerationY = 0.1f;   // change of the vertical speed per frame
constexpr float kStartX = 0.25f;         // of the width
constexpr float kCameraX = 0.425f;       // of the width: the head never goes further right on screen
constexpr float kRopeMargin = 5.f;       // behind the left edge before the oldest segment goes
constexpr float kRopeOverlap = 1.1f;     // segments bridge the gap to the previous one with 10 % to spare
constexpr float kRopeTurn = 97.34401f;   // degrees times points per frame
constexpr float kBumperDamping = 0.01f;  // a bumper all but stops the head, so letting go acts at once
// Has to stay even: bars are stored as upper, lower, upper, lower, and an odd count would leave
// the last upper bar without a partner.
constexpr int kBarCount = 6;
constexpr float kFirstBarX = 5.f;  // screen widths from the start: ten seconds of flight before the bars
constexpr float kBarSpacing = 250.f;
constexpr float kBarGap = 150.f;
constexpr float kGapStep = 45.f;  // each pair is narrower than the one before
constexpr float kMinGapToNarrow = 55.f;
constexpr int kScoreToClear = 3;
const engine::Color3B kFlashColor(255, 153, 153);

// Tinting multiplies the picture's colours, so black turns any frame into a silhouette. Gives null
// when the frame is missing, which callers must check.
engine::Sprite* createBlackSprite(const char* frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite)
        sprite->setColor(engine::Color3B::BLACK);
    return sprite;
}

}  // namespace

TutorialLayer* TutorialLayer::create() {
    return engine::createAutoreleased(new TutorialLayer(),
                                      [](TutorialLayer* layer) { return layer->init(); });
}

bool TutorialLayer::init() {
    if (!engine::Layer::init())
        return false;
    winSize = engine::Director::getInstance()->getWinSize();
    centerPos = engine::Point(winSize.width / 2, winSize.height / 2);
    // Has to follow the winSize lookup, because the position of the first bar is worked out from
    // the screen width.
    initVariables();

    player = createBlackSprite(kRopeFrame);
    if (player) {
        player->setPosition(winSize.width * kStartX, winSize.height / 2);
        addChild(player, kTagPlayer, kTagPlayer);
        // The first segment laid in flight is stretched over the distance from this point; left at
        // (0, 0) it would be drawn far too long.
        lastRopePos = player->getPosition();

        // Enough rope to reach from the left edge to the head, and some to spare.
        const float headWidth = player->getBoundingBox().size.width;
        // The quotient fills the stretch from the left edge to the head. On a 480-point width with
        // a head 10 points wide that is 120 / 10 = 12 segments, plus 9 to spare. A head without
        // width gives no rope instead of a division by zero.
        const int count =
            headWidth > 0.f ? static_cast<int>(std::floor(winSize.width * kStartX / headWidth)) + 9 : 0;
        for (int i = 0; i < count; ++i) {
            engine::Sprite* segment = createBlackSprite(kRopeFrame);
            if (!segment)
                break;
            const float segmentWidth = segment->getBoundingBox().size.width;
            // Each segment overlaps the one before by half a point to hide the seam: at 10 points
            // wide they stand at 0, 9.5, 19 and so on. Going left to right also puts the oldest
            // end at the front of the deque, where updateRope looks.
            segment->setPosition(i * segmentWidth - i * 0.5f, winSize.height / 2);
            addChild(segment, kTagInitialRope, kTagInitialRope);
            ropes.push_back(segment);
        }
    } else {
        engine::log("TutorialLayer: no %s, the course has no player", kRopeFrame);
    }

    createBumpers();
    createBar();

    if (InputLayer* input = InputLayer::create()) {
        input->setDelegate(this);
        addChild(input, kTagInputLayer, kTagInputLayer);
    } else {
        engine::log("TutorialLayer: no input layer, touches will not reach the course");
    }
    return true;
}

// Only forgets the sprites and does not remove them from the layer, so it belongs before any child
// is created.
void TutorialLayer::initVariables() {
    isGameEnd = false;
    isTouching = false;
    player = nullptr;
    lastRopeX = 0.f;
    velocityY = 0.f;
    lastRopePos = engine::Point();
    topBumper = nullptr;
    bottomBumper = nullptr;
    isTopBumperHit = false;
    isBottomBumperHit = false;
    ropes.clear();
    bars.clear();
    barSpacing = kBarSpacing;
    barGap = kBarGap;
    nextBarX = winSize.width * kFirstBarX;
    isTopTextShown = false;
    isBottomTextShown = false;
    isEnemyTextShown = false;
    isPassing = false;
    isClearing = false;
}

void TutorialLayer::createBumpers() {
    topBumper = engine::Sprite::createWithSpriteFrameName(kTopBumperFrame);
    if (topBumper) {
        const float width = topBumper->getContentSize().width;
        // Stretches the picture to the screen's width, for example by 4.8 for 100 points on a
        // 480-point screen. A picture without width keeps its scale, as the division would be by
        // zero.
        if (width > 0.f)
            topBumper->setScaleX(winSize.width / width);
        // The anchor lies on the left edge in both bumpers, so setting x to minus the layer's x is
        // enough to keep them lined up with the screen.
        topBumper->setAnchorPoint(engine::Vec2(0.f, 1.f));
        topBumper->setPosition(0.f, winSize.height);
        addChild(topBumper, kTagTopBumper, kTagTopBumper);
    }
    bottomBumper = engine::Sprite::createWithSpriteFrameName(kBottomBumperFrame);
    if (bottomBumper) {
        const float width = bottomBumper->getContentSize().width;
        if (width > 0.f)
            bottomBumper->setScaleX(winSize.width / width);
        bottomBumper->setAnchorPoint(engine::Vec2(0.f, 0.f));
        bottomBumper->setPosition(0.f, 0.f);
        addChild(bottomBumper, kTagBottomBumper, kTagBottomBumper);
    }
}

// Lays out three pairs, 250 points apart. An upper bar moves nextBarX on, and the lower bar takes
// its x from the upper one and hangs barGap below it. The gap shrinks after each lower bar: the
// pairs get 150, 105 and 60, and since 60 is still at least 55 the last step leaves 15. Pairs
// moved ahead later by updateBar use that remaining value.
void TutorialLayer::createBar() {
    for (int i = 0; i < kBarCount; ++i) {
        engine::Sprite* bar = createBlackSprite(kBarFrame);
        if (!bar) {
            engine::log("TutorialLayer: no %s, the course has no bars", kBarFrame);
            bars.clear();
            return;
        }
        barSpacing = kBarSpacing;
        if (i % 2 == 0) {
            bar->setPosition(nextBarX, winSize.height);
            nextBarX = bar->getPositionX() + barSpacing;
        } else {
            const engine::Sprite* upper = bars[i - 1];
            bar->setPosition(upper->getPositionX(),
                             upper->getPositionY() - barGap - bar->getContentSize().height);
            if (barGap >= kMinGapToNarrow)
                barGap -= kGapStep;
        }
        addChild(bar, kTagBar, kTagBar);
        bars.push_back(bar);
    }
}

void TutorialLayer::gameStart() {
    scheduleUpdate();
}

// The elapsed time is ignored and every call is one fixed step, so speeds are per frame: 2 points
// a frame make 120 points a second at 60 frames.
void TutorialLayer::update(float) {
    if (isGameEnd)
        return;
    updatePlayer();
    updateRope();
    updateBar();
    // The bar check may just have ended the course. Without this test, a frame that both brings
    // the third point and touches a bar would still ask for the clear.
    if (isGameEnd || isClearing)
        return;
    TutorialScene* scene = getTutorialScene();
    // Updates continue during the delay and the score stays high enough, so isClearing is what
    // keeps a new clear from being queued on every frame.
    if (scene && scene->getScore() >= kScoreToClear) {
        // The flight goes on while the clear is on its way.
        isClearing = true;
        runAction(engine::Sequence::create(engine::DelayTime::create(PlayerActions::kClearDelay),
                                           engine::CallFunc::create([this] { stageClear(); })));
    }
}

void TutorialLayer::updatePlayer() {
    if (!player)
        return;
    engine::Point position = player->getPosition();
    position.x += kSpeedX;
    // The speed changes first and then moves the head. Starting at rest, ten frames of touch give
    // a speed of 1.0 and a climb of 0.1 + 0.2 + ... + 1.0 = 5.5 points.
    velocityY += isTouching ? kAccelerationY : -kAccelerationY;
    position.y += velocityY;
    player->setPosition(position);

    updateBumpers();

    // Read again because updateBumpers may have pushed the head back; the rope has to follow the
    // corrected position.
    position = player->getPosition();
    if (position.x >= lastRopeX) {
        lastRopeX = position.x;
        createRope(position, player->getRotation());
    }

    // Converts the screen limit into layer coordinates. On a 480-point width the limit is 204:
    // with the layer at 0 and the head at 206 the overshoot is 2, so the layer moves to -2 and the
    // limit becomes 206. Until the head gets there the layer stands still. It never moves back to
    // the right.
    const float target = winSize.width * kCameraX - getPositionX();
    const float overshoot = position.x - target;
    if (overshoot > 0.f)
        setPositionX(getPositionX() - overshoot);
    // The camera has moved since the bumpers were pinned: pin them again, or a sliver of the edge shows.
    for (engine::Sprite* bumper : {topBumper, bottomBumper}) {
        if (bumper)
            bumper->setPositionX(-getPositionX());
    }
}

void TutorialLayer::updateBumpers() {
    // The flags are references, so the shared loop below writes straight to the members of the
    // side it is handling.
    struct Side {
        engine::Sprite* bumper;
        bool& isHit;
        bool& isTextShown;
        const char* text;
        bool isTop;
    };
    const Side sides[] = {
        {topBumper, isTopBumperHit, isTopTextShown, kTopText, true},
        {bottomBumper, isBottomBumperHit, isBottomTextShown, kBottomText, false},
    };
    for (const Side& side : sides) {
        if (!side.bumper || !player)
            continue;
        side.bumper->setPositionX(-getPositionX());
        const engine::Rect head = player->getBoundingBox();
        const engine::Rect bumper = side.bumper->getBoundingBox();
        const bool contact =
            side.isTop ? head.getMaxY() >= bumper.getMinY() : head.getMinY() <= bumper.getMaxY();
        if (contact) {
            const float halfHeight = head.size.height / 2;
            // Puts the head's edge exactly on the bumper's edge. This relies on the sprite being
            // positioned by its centre.
            player->setPositionY(side.isTop ? bumper.getMinY() - halfHeight : bumper.getMaxY() + halfHeight);
            // A speed of 5 drops to 0.05. If the touch is released, the next frame makes it 0.05 -
            // 0.1 = -0.05 and the head leaves the top bumper immediately, instead of first working
            // off the old speed.
            velocityY *= kBumperDamping;
            // True only on the first frame of a contact; otherwise every frame spent against the
            // bumper would add another endless blink. The separate text flag outlives the contact,
            // so a later touch blinks again but shows no hint.
            if (!side.isHit) {
                side.isHit = true;
                side.bumper->runAction(engine::RepeatForever::create(
                    engine::Sequence::create(engine::TintTo::create(0.3f, kFlashColor),
                                             engine::TintTo::create(0.3f, engine::Color3B::WHITE))));
                if (!side.isTextShown) {
                    side.isTextShown = true;
                    showText(GameText::frameName(side.text));
                }
            }
        } else if (side.isHit) {
            // The blink can be cut off halfway through a tint, so the colour is put back to white
            // after the actions are stopped.
            side.isHit = false;
            side.bumper->stopAllActions();
            side.bumper->setColor(engine::Color3B::WHITE);
        }
    }
}

// Lays one segment at the head, stretched by the distance covered since the last one. After a step
// of 2 across and 1 up, about 2.24 points, a segment 10 points high is scaled to 2.24 / 10 * 1.1,
// roughly 0.25. The steeper the flight, the more upright it stands: a vertical speed of 2 turns it
// by about 49 degrees, 5 by about 19.
void TutorialLayer::createRope(engine::Point position, float) {
    engine::Sprite* segment = createBlackSprite(kRopeFrame);
    if (!segment)
        return;
    segment->setPosition(position);
    const float height = segment->getBoundingBox().size.height;
    if (height > 0.f)
        segment->setScaleY(lastRopePos.distance(position) / height * kRopeOverlap);
    // Level flight has no slope to follow (the quotient would be unbounded): lay the segment flat.
    segment->setRotation(velocityY == 0.f ? 90.f : kRopeTurn / velocityY);
    lastRopePos = segment->getPosition();
    addChild(segment, kTagPlayer, kTagPlayer);
    ropes.push_back(segment);
}

void TutorialLayer::updateRope() {
    if (ropes.empty() || !player)
        return;
    // Once the camera follows, the head stays at kCameraX on screen, so this distance reaches 5
    // points beyond the left edge. On a 480-point width a segment goes when it is more than 204 +
    // 5 = 209 points behind. The node is removed before its pointer is dropped from the deque.
    if (player->getPositionX() - ropes.front()->getPositionX() > winSize.width * kCameraX + kRopeMargin) {
        ropes.front()->removeFromParentAndCleanup(true);
        ropes.pop_front();
    }
}

void TutorialLayer::updateBar() {
    if (!player)
        return;
    // Index order matters: an upper bar is moved before its lower one, which then reads the new
    // position in the same pass.
    for (size_t i = 0; i < bars.size(); ++i) {
        engine::Sprite* bar = bars[i];
        const float headX = player->getPositionX();

        // The first bar to come within one screen width ahead triggers the hint and takes the
        // finger away, once per course.
        if (!isEnemyTextShown && bar->getPositionX() - headX < winSize.width) {
            isEnemyTextShown = true;
            showText(GameText::frameName(kEnemyText));
            hideFinger();
        }

        // Half a screen behind the head: moved on beyond the pairs still ahead.
        if (headX - bar->getPositionX() > winSize.width / 2) {
            barSpacing = CommonFunction::getRandInt(25, 30) * 10.f;
            const int r = CommonFunction::getRandInt(2, 3);
            if (i % 2 == 0) {
                // nextBarX carries on from the last pair laid, so bars never land on a pair still
                // ahead. An r of 2 sets the upper bar at 0.95 of the height, 3 at 1.05.
                bar->setPosition(nextBarX, winSize.height * (0.75f + 0.1f * r));
                nextBarX = bar->getPositionX() + barSpacing;
            } else {
                const engine::Sprite* upper = bars[i - 1];
                bar->setPosition(upper->getPositionX(),
                                 upper->getPositionY() - barGap - bar->getContentSize().height);
            }
        }

        // A pair scores once, when the head crosses the middle of its upper bar.
        if (i % 2 == 0) {
            const float rightEdge = bar->getBoundingBox().getMaxX();
            if (headX > rightEdge && isPassing) {
                isPassing = false;
            } else if (bar->getPositionX() < headX && headX < rightEdge && !isPassing) {
                isPassing = true;
                if (TutorialScene* scene = getTutorialScene())
                    scene->addScore();
            }
        }

        // Compares the plain bounding boxes. The return stops the loop at the first hit, so
        // touching both bars of a pair cannot end the course twice.
        if (player->getBoundingBox().intersectsRect(bar->getBoundingBox())) {
            isGameEnd = true;
            gameEnd();
            return;
        }
    }
}

void TutorialLayer::gameEnd() {
    CommonFunction::myEffectPlayWithFile(AssetNames::kDeathSound);
    playerDieAnimation();
    // Stops the flight and the camera, while the actions started on the sprites go on playing.
    unscheduleUpdate();
    showResult(false);
    if (TutorialScene* scene = getTutorialScene())
        scene->endGame(false);
}

void TutorialLayer::stageClear() {
    // A crash during the wait has already ended the course.
    if (isGameEnd)
        return;
    isGameEnd = true;
    unscheduleUpdate();
    showResult(true);
    if (TutorialScene* scene = getTutorialScene())
        scene->endGame(true);
}

void TutorialLayer::playerDieAnimation() {
    // The deque holds the starting rope as well as the segments laid in flight, but not the head,
    // which gets its own call.
    for (engine::Sprite* segment : ropes)
        PlayerActions::runDie(segment, winSize.height);
    if (player)
        PlayerActions::runDie(player, winSize.height);
}

void TutorialLayer::showResult(bool isSuccess) {
    if (!player)
        return;
    engine::Sprite* result = engine::Sprite::createWithSpriteFrameName(
        GameText::frameName(isSuccess ? kSuccessFrame : kFailFrame));
    if (!result)
        return;
    // Layer coordinates again: with the head at 0.425 of the width on screen, the picture appears
    // at 0.625.
    result->setPosition(player->getPositionX() + winSize.width * 0.2f, player->getPositionY());
    // Starts invisible so that the fade-in has something to do; the whole appearance lasts 0.15 +
    // 0.3 + 0.15 = 0.6 seconds.
    result->setOpacity(0);
    addChild(result, kTagResult, kTagResult);
    result->runAction(engine::Sequence::create(engine::FadeIn::create(0.15f), engine::DelayTime::create(0.3f),
                                               engine::FadeOut::create(0.15f)));
}

void TutorialLayer::showText(const std::string& frameName) {
    if (TutorialScene* scene = getTutorialScene())
        scene->showText(frameName);
}

void TutorialLayer::hideFinger() {
    if (TutorialScene* scene = getTutorialScene())
        scene->hideFinger();
}

void TutorialLayer::touchBegan(const engine::Point&) {
    // Takes effect in the next updatePlayer, so touches before gameStart move nothing by
    // themselves.
    isTouching = true;
}

void TutorialLayer::touchMoved(const engine::Point&) {}

void TutorialLayer::touchEnded(const engine::Point&) {
    isTouching = false;
}

TutorialScene* TutorialLayer::getTutorialScene() const {
    // The cast gives null for a missing parent as well as for one of another type. The course then
    // still flies and can crash, but without a score it is never cleared.
    return dynamic_cast<TutorialScene*>(getParent());
}

InputLayer* TutorialLayer::getInputLayer() const {
    // Null when the input layer could not be created in init, so callers have to check.
    return dynamic_cast<InputLayer*>(getChildByTag(kTagInputLayer));
}
