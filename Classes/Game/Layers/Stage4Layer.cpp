#include "Game/Layers/Stage4Layer.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "Game/Layers/StageFrame.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace {

constexpr const char* kRoadFrame = AssetNames::kEnemyFrame4;

constexpr float kRoadScaleX = 1.25f;
constexpr float kRoadOverlap = 1.f;  // neighbouring blocks share a point so no seam opens between them
constexpr size_t kLiveRoads = 4;     // a new block once this few remain
constexpr size_t kTestedRoads = 5;   // the head is tested against at most this many blocks from the left
constexpr float kCameraX = 0.425f;
constexpr float kRemovalMargin = 5.f;
constexpr uint32_t kRiseChance = 61;  // in 100: a tall block raises the road

// A marker band far down the course; it is only drawn, never tested.
constexpr engine::Color4B kMarkerColor{255, 0, 0, 255};
constexpr float kMarkerX = 24.275f;  // screen widths from the layer's origin
constexpr float kMarkerWidth = 0.125f;

constexpr StageFrame::DistanceRule kDistanceRule{0.7f, 0.35f};

// Class 1 is the narrow road, class 9 about the picture's full height.
float scaleYFor(int type) {
    return (static_cast<float>(type) + 0.25f) / 9.f;
}

// The opening blocks are wider so the road starts under the head and reaches past the screen.
float openingWidthFactor(int type) {
    if (type == 9)
        return 3.f;
    if (type == 7 || type == 5)
        return 2.f;
    return 1.f;
}

// Taller blocks become possible as the score rises.
int drawRoadType(int score) {
    if (score < 8)
        return CommonFunction::getRandInt(1, 3);
    if (score <= 20)
        return CommonFunction::getRandInt(1, 4);
    return CommonFunction::getRandInt(1, 5);
}

}  // namespace

Stage4Layer* Stage4Layer::create() {
    return engine::createAutoreleased(new Stage4Layer(), [](Stage4Layer* s) { return s->init(); });
}

bool Stage4Layer::init() {
    if (!StageLayer::init())
        return false;

    const float W = winSize.width;
    const float H = winSize.height;
    if (engine::LayerColor* band = engine::LayerColor::create(kMarkerColor, W * kMarkerWidth, H)) {
        band->setPosition(W * kMarkerX, 0.f);
        addChild(band, kTagMarkerBand, kTagMarkerBand);
    } else {
        engine::log("Stage4Layer: no marker band");
    }

    roadWidth = StageFrame::obstacleWidth(kRoadFrame, kRoadScaleX, "Stage4Layer", "the road has no width");

    for (int type : {9, 7, 5, 3, 1})
        createRoad(type, H / 2, true);
    return true;
}

void Stage4Layer::initVariables() {
    StageLayer::initVariables();
    scoreDistance = 0.f;
    roads.clear();
    lastRoadType = 0;
    nextRoadX = 0.f;
    roadWidth = 0.f;
    lastRoad = nullptr;
    roadBottomLimit = 0.f;
    roadTopLimit = 0.f;
    roadGoesDown = false;
}

void Stage4Layer::update(float) {
    StageFrame::runFrame(*this, isGameEnd, [this] { updateRoad(); });
}

void Stage4Layer::updatePlayer() {
    StageLayer::updatePlayer();
    if (player)
        StageFrame::scoreByDistance(*this, scoreDistance, kDistanceRule, winSize.width,
                                    player->getPositionX());
}

void Stage4Layer::createRoad(int type, float y, bool isInitial) {
    StageRunDelegate* scene = getRunDelegate();
    const int s = isInitial || !scene ? 0 : scene->getScore();

    engine::Sprite* block = engine::Sprite::createWithSpriteFrameName(kRoadFrame);
    if (!block) {
        engine::log("Stage4Layer: no %s, no road block laid", kRoadFrame);
        return;
    }
    block->setColor(subColor);
    block->setScaleX(kRoadScaleX);
    const float w = roadWidth;

    if (isInitial) {
        block->setScaleY(scaleYFor(type));
        block->setScaleX(kRoadScaleX * openingWidthFactor(type));
        // Centred by the narrow width whatever the block's own: the wide ones reach back over their
        // neighbour.
        block->setPosition(nextRoadX + w / 2, y);
        if (type == 9)
            roadTopLimit = block->getBoundingBox().getMaxY();
        else if (type == 7)
            roadBottomLimit = block->getBoundingBox().getMinY();
        lastRoadType = type;
    } else {
        int t = drawRoadType(s);
        // A tall block is always followed by a narrow one.
        if (lastRoadType != 1)
            t = 1;
        block->setScaleY(scaleYFor(t));
        const float h = block->getBoundingBox().size.height;
        const float x = nextRoadX + w / 2;
        const float lastTop = lastRoad ? lastRoad->getBoundingBox().getMaxY() : winSize.height / 2 + h / 2;
        const float lastBottom = lastRoad ? lastRoad->getBoundingBox().getMinY() : winSize.height / 2 - h / 2;
        const float onBottom = lastBottom + h / 2;  // bottoms lined up
        const float fromTop = lastTop - h / 2;      // tops lined up

        if (t == 1) {
            block->setPosition(x, roadGoesDown ? onBottom : fromTop);
        } else {
            if (engine::random32() % 100 < kRiseChance) {
                block->setPosition(x, onBottom);
                roadGoesDown = false;
            } else {
                block->setPosition(x, fromTop);
                roadGoesDown = true;
            }
            // Keep the road on the screen: a block that would leave it turns the other way.
            const engine::Rect box = block->getBoundingBox();
            if (box.getMaxY() > roadTopLimit) {
                block->setPosition(x, fromTop);
                roadGoesDown = true;
            } else if (box.getMinY() < roadBottomLimit) {
                block->setPosition(x, onBottom);
                roadGoesDown = false;
            }
        }
        lastRoadType = t;
    }

    addChild(block, kTagRoad, kTagRoad);
    roads.push_back(block);
    nextRoadX = block->getBoundingBox().getMaxX() - kRoadOverlap;
    lastRoad = block;
}

void Stage4Layer::updateRoad() {
    const engine::Node* head = getChildByTag(kTagPlayer);
    if (!head)
        return;

    if (!roads.empty() && roads.size() <= kLiveRoads)
        createRoad(0, 0.f, false);

    if (!roads.empty() && head->getPositionX() - roads.front()->getBoundingBox().getMaxX() >
                              winSize.width * kCameraX - kRemovalMargin) {
        engine::Sprite* gone = roads.front();
        roads.pop_front();
        if (gone == lastRoad)
            lastRoad = nullptr;
        gone->removeFromParentAndCleanup(true);
    }

    const engine::Rect headBox = head->getBoundingBox();
    const size_t tested = std::min(roads.size(), kTestedRoads);  // four, or five once a fifth is alive
    const bool onRoad = std::any_of(
        roads.begin(), roads.begin() + static_cast<long>(tested),
        [&headBox](const engine::Sprite* block) { return headBox.intersectsRect(block->getBoundingBox()); });
    if (!onRoad)
        gameEnd(false);
}

bool Stage4Layer::gameEnd(bool isFallen) {
    return StageLayer::gameEnd(isFallen);
}

bool Stage4Layer::stageClear() {
    return StageLayer::stageClear();
}

void Stage4Layer::changeSkinColor() {
    StageLayer::changeSkinColor();
    for (engine::Sprite* block : roads)
        block->setColor(subColor);
}
