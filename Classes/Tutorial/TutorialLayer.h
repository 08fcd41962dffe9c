// The practice course of the tutorial: the head-and-rope flight in black on white between two bumpers that
// keep the head on screen, towards three pairs of bars. The first touch of each bumper and the first bar
// coming near show hints, each pair passed scores, three clear the course and any bar touched ends it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "Game/InputLayer.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class TutorialScene;

class TutorialLayer : public engine::Layer, public InputLayerDelegate {
public:
    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagPlayer = 1,  // the head and the segments laid during the flight
        kTagInitialRope = 2,
        kTagTopBumper = 3,
        kTagBottomBumper = 4,
        kTagBar = 5,
        kTagResult = 6,
        kTagInputLayer = 7,
    };

    static TutorialLayer* create();
    bool init() override;
    void update(float dt) override;

    // Starts the frame step.
    void gameStart();

    void touchBegan(const engine::Point& position) override;
    void touchMoved(const engine::Point& position) override;
    void touchEnded(const engine::Point& position) override;

    // The parent when it is a tutorial scene, else null.
    TutorialScene* getTutorialScene() const;
    InputLayer* getInputLayer() const;

    // Read by the scene's tests and tools; the layer alone changes them.
    engine::Sprite* getPlayer() const { return player; }
    engine::Sprite* getTopBumper() const { return topBumper; }
    engine::Sprite* getBottomBumper() const { return bottomBumper; }
    const std::vector<engine::Sprite*>& getBars() const { return bars; }
    const std::deque<engine::Sprite*>& getRopes() const { return ropes; }
    float getVelocityY() const { return velocityY; }
    bool getIsGameEnd() const { return isGameEnd; }
    bool getIsTouching() const { return isTouching; }

protected:
    TutorialLayer() = default;

    void initVariables();
    void createBumpers();
    void createRope(engine::Point position, float rotation);
    void createBar();
    void updatePlayer();
    void updateBumpers();
    void updateRope();
    void updateBar();
    void playerDieAnimation();
    void gameEnd();
    void stageClear();
    void showResult(bool isSuccess);
    void showText(const std::string& frameName);
    void hideFinger();

    engine::Size winSize;
    engine::Point centerPos;
    bool isGameEnd = false;
    bool isTouching = false;
    engine::Sprite* player = nullptr;
    float lastRopeX = 0.f;
    float velocityY = 0.f;
    engine::Point lastRopePos;
    engine::Sprite* topBumper = nullptr;
    engine::Sprite* bottomBumper = nullptr;
    bool isTopBumperHit = false;
    bool isBottomBumperHit = false;
    std::deque<engine::Sprite*> ropes;  // oldest first; children of the layer, not owned
    std::vector<engine::Sprite*> bars;  // upper bars at even entries, each followed by its lower bar
    float barSpacing = 250.f;
    float barGap = 150.f;
    float nextBarX = 0.f;
    bool isTopTextShown = false;
    bool isBottomTextShown = false;
    bool isEnemyTextShown = false;
    bool isPassing = false;
    bool isClearing = false;  // the clear has been asked for and is on its way
};
