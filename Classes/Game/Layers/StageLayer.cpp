/*
 * Moves a head steadily to the right, steers it up while touched and down otherwise, and lays a
 * rope segment behind it every frame. init() sets the state and builds the nodes; update() is
 * empty here, so a derived stage calls updatePlayer() and updateRope() itself. A death saves the
 * rope's poses and stops the updates; gameRestart() plays the revival, timeRestart() resumes a
 * second later, and a blinking undead period follows in which gameEnd() is refused. The game scene
 * is reached through the parent node and may be absent.
 */
#include "Game/Layers/StageLayer.h"

#include <cmath>
#include <cstdint>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "Game/Layers/PlayerActions.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"

namespace {

using AssetNames::kRopeFrame;
constexpr const char* kRopeHighlightFrame = "main_rope_highlight.png";
constexpr const char* kBestLineFrame = "main_mark_line_broken.png";
constexpr const char* kBestMarkFrame = "main_mark_best_%s.png";

constexpr float kSpeedX = 2.0f;         // points per frame to the right
constexpr float kAccelerationY = 0.1f;  // change of the vertical speed per frame
constexpr float kStartX = 0.25f;        // of the width
constexpr float kCameraX = 0.425f;      // of the width: the head never goes further right on screen
constexpr float kRopeOverlap = 1.1f;    // segments bridge the gap to the previous one with 10 % to spare
// Divided by the vertical speed this gives the segment's angle from upright. Climbing at 2 points
// per frame gives about 49 degrees, near the 45 of the real slope; a faster climb gives a steeper
// segment.
constexpr float kRopeTurn = 97.34401f;  // degrees times points per frame
constexpr float kUndeadSeconds = 2.5f;

// Clamps before the cast, because a plain cast would wrap: 256 would become 0, fully transparent,
// instead of 255.
uint8_t toOpacity(int value) {
    return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

}  // namespace

// The order matters: the screen size is needed by the node builders, and initVariables() clears
// the player pointer and rope lists that createPlayer() then fills. These virtual calls reach a
// derived stage's overrides because they run after construction.
bool StageLayer::init() {
    if (!Layer::init())
        return false;
    winSize = engine::Director::getInstance()->getWinSize();
    centerPos = engine::Point(winSize.width / 2, winSize.height / 2);
    initVariables();
    setInputLayer();
    createPlayer();
    createBestLine();
    return true;
}

void StageLayer::update(float) {}

void StageLayer::initVariables() {
    engine::log("%s", "virtual void StageLayer::initVariables()");
    isGameEnd = false;
    isTouching = false;
    player = nullptr;
    lastRopeX = 0.f;
    velocityY = 0.f;
    lastRopePos = engine::Point();
    diePos = engine::Point();
    isUndead = false;
    undeadOpacity = 255;
    undeadOpacityStep = -30.f;
    // Clearing the lists only forgets the segments; it does not remove them from the layer. This
    // has to run before any rope is laid.
    ropes.clear();
    ropeMargin = 5.f;
    ropeDataMap.clear();
    ropeHighlights.clear();
    bestColor = engine::Color3B(127, 127, 127);
    isBestLineShown = false;
    hasBrokenBestLine = true;
    skinIndex = 0;
    // Skin 0 is applied directly, as replaceSkin(0) would return at once with skinIndex already 0.
    const SkinTable::Skin& skin = SkinTable::skin(0);
    mainColor = skin.mainColor;
    subColor = skin.subColor;
    goalColor = skin.goalColor;
    highlightColor = skin.highlightColor;
    highlightOpacity = skin.highlightOpacity;
}

void StageLayer::setInputLayer() {
    InputLayer* input = InputLayer::create();
    if (!input) {
        engine::log("StageLayer: no input layer, touches will not reach the stage");
        return;
    }
    input->setDelegate(this);
    addChild(input, kTagInputLayer, kTagInputLayer);
}

StageRunDelegate* StageLayer::getRunDelegate() const {
    // Gives null when the layer has no parent or the parent is not a run delegate, so callers must
    // test the result.
    return dynamic_cast<StageRunDelegate*>(getParent());
}

// --- player and rope ---

void StageLayer::createPlayer() {
    player = engine::Sprite::createWithSpriteFrameName(kRopeFrame);
    if (!player) {
        engine::log("StageLayer: no %s, the stage has no player", kRopeFrame);
        return;
    }
    player->setColor(mainColor);
    player->setPosition(winSize.width * kStartX, winSize.height / 2);
    addChild(player, kTagPlayer, kTagPlayer);
    lastRopePos = player->getPosition();

    // Enough rope to reach from the left edge to the head, and some to spare.
    const float headWidth = player->getBoundingBox().size.width;
    // A zero width would make the segment count below a division by zero.
    if (headWidth <= 0.f)
        return;
    // With a width of 640 and a head 16 wide, this is 160 / 16 = 10, plus 9, so 19 segments.
    const int count = static_cast<int>(std::floor(winSize.width * kStartX / headWidth)) + 9;
    reserveRope(count);
    for (int i = 0; i < count; ++i) {
        engine::Sprite* segment = engine::Sprite::createWithSpriteFrameName(kRopeFrame);
        if (!segment)
            return;
        segment->setColor(mainColor);
        const float segmentWidth = segment->getBoundingBox().size.width;
        // Neighbours overlap by half a point to hide seams: segments 16 wide start at 0, 15.5 and
        // 31.
        segment->setPosition(i * segmentWidth - i * 0.5f, winSize.height / 2);
        addChild(segment, kTagInitialRope, kTagInitialRope);
        ropes.push_back(segment);
    }
}

void StageLayer::updatePlayer() {
    if (!player)
        return;
    engine::Point position = player->getPosition();
    position.x += kSpeedX;
    // The speed changes before it is applied. Held from rest, it runs 0.1, 0.2, 0.3, lifting the
    // head 0.6 points in three frames. The step is per frame, not per second, so the frame rate
    // sets the pace.
    velocityY += isTouching ? kAccelerationY : -kAccelerationY;
    position.y += velocityY;
    player->setPosition(position);

    // The head's x grows on every call, so in steady flight each frame lays one segment.
    if (position.x >= lastRopeX) {
        lastRopeX = position.x;
        createRope(position, player->getRotation());
    }

    // Only leaving through the bottom counts as a fall. While undead the call is refused and the
    // head flies on outside the screen; if it is still out when that period ends, the next frame
    // ends the run.
    if (position.y > winSize.height || position.y < 0.f)
        gameEnd(position.y < 0.f);

    // The head's x in layer coordinates at which it stands at the camera limit. With a width of
    // 640 and the layer at 0 this is 272; a head at 274 shifts the layer to -2, and from then on
    // the layer moves 2 points left per frame.
    const float target = winSize.width * kCameraX - getPositionX();
    const float overshoot = position.x - target;
    if (overshoot > 0.f)
        setPositionX(getPositionX() - overshoot);

    if (isUndead) {
        // The opacity bounces between 0 and 255. Going down by 30 it passes 225 and so on to 15;
        // the next step would give -15, so it is held at 0 and the step changes sign.
        float opacity = undeadOpacity + undeadOpacityStep;
        if (opacity <= 0.f) {
            opacity = 0.f;
            undeadOpacityStep = -undeadOpacityStep;
        } else if (opacity >= 255.f) {
            opacity = 255.f;
            undeadOpacityStep = -undeadOpacityStep;
        }
        undeadOpacity = static_cast<int>(opacity);
        player->setOpacity(toOpacity(undeadOpacity));
    }
}

void StageLayer::reserveRope(int initialSegments) {
    // A segment a frame, dropped once it is further behind the head than the camera keeps it: at most the
    // first rope and a screen's width of new segments, with a little to spare.
    const size_t laid = static_cast<size_t>(std::ceil((winSize.width + ropeMargin) / kSpeedX));
    // With a width of 640, a margin of 5 and 19 initial segments this is 19 + 323 + 8 = 350.
    const size_t room = static_cast<size_t>(initialSegments > 0 ? initialSegments : 0) + laid + 8;
    ropes.reserve(room);
    ropeHighlights.reserve(room);
    ropeDataMap.reserve(room);
}

// The rotation argument is ignored; the angle comes from velocityY instead.
void StageLayer::createRope(engine::Point position, float) {
    engine::Sprite* segment = engine::Sprite::createWithSpriteFrameName(kRopeFrame);
    if (!segment)
        return;
    segment->setColor(mainColor);
    segment->setPosition(position);
    // Read before scaling and turning, since the bounding box changes with both.
    const float height = segment->getBoundingBox().size.height;
    if (height > 0.f)
        segment->setScaleY(lastRopePos.distance(position) / height * kRopeOverlap);
    // Level flight has no slope to follow (the quotient would be unbounded): lay the segment flat.
    segment->setRotation(velocityY == 0.f ? 90.f : kRopeTurn / velocityY);
    // Updated only after the distance has been taken, ready for the next segment's stretch.
    lastRopePos = segment->getPosition();
    addChild(segment, kTagPlayer, kTagPlayer);
    ropes.push_back(segment);
    if (isUndead)
        segment->setOpacity(toOpacity(undeadOpacity));

    engine::Sprite* highlight = engine::Sprite::createWithSpriteFrameName(kRopeHighlightFrame);
    // Without a highlight the rope list simply grows longer than the highlight list, which
    // updateRope() allows for.
    if (!highlight)
        return;
    highlight->setColor(highlightColor);
    highlight->setOpacity(toOpacity(highlightOpacity));
    highlight->setPosition(segment->getPosition());
    highlight->setScaleY(segment->getScaleY());
    highlight->setRotation(segment->getRotation());
    addChild(highlight, kTagRopeHighlight, kTagRopeHighlight);
    ropeHighlights.push_back(highlight);
    // Highlights stay hidden during the undead blink; endPlayerUndead() brings them back.
    if (isUndead)
        highlight->setOpacity(0);
}

void StageLayer::updateRope() {
    // Once the run has stopped the death animation owns the rope, and its saved poses are keyed by index:
    // dropping a segment now would hand every segment its neighbour's pose at the revive.
    if (ropes.empty() || !player || isGameEnd)
        return;
    // At a width of 640 a segment goes once it is more than 277 points behind the head. Only the
    // oldest is tested, so at most one leaves per frame.
    if (player->getPositionX() - ropes.front()->getPositionX() > winSize.width * kCameraX + ropeMargin) {
        ropes.front()->removeFromParentAndCleanup(true);
        ropes.pop_front();
        // The initial rope has no highlights, so the highlight list starts shorter. Only when it
        // is longer after the pop did the dropped segment have one, and both fronts then stay in
        // step.
        if (ropeHighlights.size() > ropes.size()) {
            ropeHighlights.front()->removeFromParentAndCleanup(true);
            ropeHighlights.pop_front();
        }
    }
    if (isUndead) {
        for (engine::Sprite* segment : ropes)
            segment->setOpacity(toOpacity(undeadOpacity));
    }
}

// --- touches ---

void StageLayer::touchBegan(const engine::Point&) {
    // Only a flag is kept; updatePlayer() reads it on each frame and turns it into upward or
    // downward acceleration.
    isTouching = true;
}

void StageLayer::touchMoved(const engine::Point&) {}

void StageLayer::touchEnded(const engine::Point&) {
    isTouching = false;
}

// --- run ---

void StageLayer::gameStart() {
    scheduleUpdate();
}

bool StageLayer::gameEnd(bool isFallen) {
    // Returns true only for the call that really ends the run. The flag is set before anything
    // else happens, so a further hit in the same frame is refused.
    if (isGameEnd || isUndead)
        return false;
    isGameEnd = true;
    CommonFunction::myEffectPlayWithFile(AssetNames::kDeathSound);
    playerDieAnimation();
    unscheduleUpdate();
    // Falling out of the bottom is final; leaving through the top may be continued.
    if (StageRunDelegate* scene = getRunDelegate())
        scene->endGame(false, !isFallen);
    return true;
}

bool StageLayer::stageClear() {
    // Unlike gameEnd(), this is not refused while undead. A clear is queued on every frame the
    // goal holds, and this test lets only the first one through.
    if (isGameEnd)
        return false;
    isGameEnd = true;
    unscheduleUpdate();
    if (StageRunDelegate* scene = getRunDelegate())
        scene->endGame(true, false);
    return true;
}

void StageLayer::gameRestart() {
    playerReviveAnimation();
}

void StageLayer::timeRestart() {
    // The flag must drop before updates resume, or the stage's frame would do nothing. The speed
    // is zeroed so that the head does not carry on its old dive or climb, and the undead period
    // starts before the first frame can report a hit.
    isGameEnd = false;
    velocityY = 0.f;
    startPlayerUndead();
    scheduleUpdate();
}

void StageLayer::playerDieAnimation() {
    ropeDataMap.clear();
    for (size_t i = 0; i < ropes.size(); ++i) {
        engine::Sprite* segment = ropes[i];
        // The pose has to be saved before runDie() starts changing the segment. Entry i belongs to
        // segment i, so the rope list must not change until the revival.
        ropeDataMap.push_back(RopeData{segment->getPosition(), segment->getRotation(),
                                       engine::Point(segment->getScaleX(), segment->getScaleY())});
        PlayerActions::runDie(segment, winSize.height);
    }
    // The highlights take no part in the death animation, so they are hidden rather than left
    // hanging where the rope was.
    for (engine::Sprite* highlight : ropeHighlights)
        highlight->setOpacity(0);
    if (!player)
        return;
    diePos = player->getPosition();
    PlayerActions::runDie(player, winSize.height);
}

void StageLayer::playerReviveAnimation() {
    for (size_t i = 0; i < ropes.size(); ++i) {
        // A segment without a saved pose is left as it is rather than read past the end of the
        // list.
        if (i >= ropeDataMap.size()) {
            engine::log("StageLayer: no saved pose for rope %d", static_cast<int>(i));
            continue;
        }
        const RopeData& data = ropeDataMap[i];
        engine::log("%d rope : (%f,%f), %f, (%f,%f)", static_cast<int>(i), data.position.x, data.position.y,
                    data.rotation, data.scale.x, data.scale.y);
        engine::Sprite* segment = ropes[i];
        // Any death action still running would work against the restored pose, so it is stopped
        // first. Rotation and scale are set at once, while the saved position is handed to the
        // revive action.
        segment->stopAllActions();
        segment->setRotation(data.rotation);
        segment->setScale(data.scale.x, data.scale.y);
        PlayerActions::runRevive(segment, data.position, winSize.height);
    }
    ropeDataMap.clear();

    if (player) {
        engine::log("player (%f,%f)", diePos.x, diePos.y);
        player->stopAllActions();
        player->setScale(1.0f);
        PlayerActions::runRevive(player, diePos, winSize.height);
    }
    // Updates are still unscheduled here, so the wait runs as an action on the layer.
    // timeRestart() schedules them again after one second.
    runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                       engine::CallFunc::create([this] { timeRestart(); })));
}

void StageLayer::startPlayerUndead() {
    // A second call must not queue another timer, which could cut a later undead period short.
    if (isUndead)
        return;
    isUndead = true;
    runAction(engine::Sequence::create(engine::DelayTime::create(kUndeadSeconds),
                                       engine::CallFunc::create([this] { endPlayerUndead(); })));
}

void StageLayer::endPlayerUndead() {
    if (!isUndead)
        return;
    isUndead = false;
    // The blink can stop at any opacity, so everything it touched is set back explicitly.
    for (engine::Sprite* segment : ropes)
        segment->setOpacity(255);
    for (engine::Sprite* highlight : ropeHighlights)
        highlight->setOpacity(toOpacity(highlightOpacity));
    undeadOpacity = 255;
    undeadOpacityStep = -std::fabs(undeadOpacityStep);  // the next blink starts downwards
    if (player)
        player->setOpacity(255);
}

// --- best-score marks ---

void StageLayer::createBestLine() {
    // A missing frame just leaves no child with this tag; the show, hide and update methods look
    // the marks up by tag and skip what is not there.
    if (engine::Sprite* line = engine::Sprite::createWithSpriteFrameName(kBestLineFrame)) {
        line->setColor(bestColor);
        line->setOpacity(227);
        line->setPositionY(winSize.height / 2);
        addChild(line, kTagBestLine, kTagBestLine);
        line->setVisible(false);
    }
    if (engine::Sprite* mark =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName(kBestMarkFrame))) {
        mark->setOpacity(204);
        mark->setAnchorPoint(engine::Vec2(0.5f, 0.f));
        const engine::Size size = mark->getContentSize();
        // Parked just off the left edge until updateBestLine() gives it an x. Anchored at its
        // bottom, a mark 50 high keeps 10 points between its top and the screen's top.
        mark->setPosition(-size.width, winSize.height - 1.2f * size.height);
        addChild(mark, kTagBestMark, kTagBestMark);
        // One squash cycle lasts 0.15 + 0.15 + 0.2 = 0.5 seconds.
        mark->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::ScaleTo::create(0.15f, 1.0f, 0.9f), engine::ScaleTo::create(0.15f, 1.0f, 1.0f),
            engine::DelayTime::create(0.2f))));
        mark->setVisible(false);
    }
    isBestLineShown = false;
}

void StageLayer::showBestLine() {
    isBestLineShown = true;
    // The flag governs only the line; the mark is shown either way.
    if (hasBrokenBestLine) {
        if (engine::Node* line = getChildByTag(kTagBestLine))
            line->setVisible(true);
    }
    if (engine::Node* mark = getChildByTag(kTagBestMark)) {
        mark->setVisible(true);
        mark->resume();
    }
}

void StageLayer::hideBestLine() {
    if (!isBestLineShown)
        return;
    isBestLineShown = false;
    if (hasBrokenBestLine) {
        if (engine::Node* line = getChildByTag(kTagBestLine))
            line->setVisible(false);
    }
    if (engine::Node* mark = getChildByTag(kTagBestMark)) {
        mark->setVisible(false);
        // Pauses the endless squash action while the mark is hidden; showBestLine() resumes it.
        mark->pause();
    }
}

void StageLayer::updateBestLine(float x) {
    // Stages may call this on every frame; it does nothing while the marks are hidden. The x is in
    // layer coordinates, so the marks scroll with the stage.
    if (!isBestLineShown)
        return;
    if (hasBrokenBestLine) {
        if (engine::Node* line = getChildByTag(kTagBestLine))
            line->setPositionX(x);
    }
    if (engine::Node* mark = getChildByTag(kTagBestMark))
        mark->setPositionX(x);
}

// --- skins ---

void StageLayer::replaceSkin(int index) {
    // Choosing the current skin again changes nothing and repaints nothing.
    if (index == skinIndex)
        return;
    skinIndex = index;
    const SkinTable::Skin& skin = SkinTable::skin(index);
    mainColor = skin.mainColor;
    subColor = skin.subColor;
    goalColor = skin.goalColor;
    highlightColor = skin.highlightColor;
    highlightOpacity = skin.highlightOpacity;
    // Called last because it is virtual: overrides repaint their own nodes from the fields set
    // above.
    changeSkinColor();
}

void StageLayer::changeSkinColor() {
    if (player)
        player->setColor(mainColor);
    for (engine::Sprite* segment : ropes)
        segment->setColor(mainColor);
    for (engine::Sprite* highlight : ropeHighlights) {
        highlight->setColor(highlightColor);
        highlight->setOpacity(toOpacity(highlightOpacity));
    }
}
