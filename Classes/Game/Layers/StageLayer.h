// The base of every stage: the flying head and the rope it trails, the one-touch climb and fall, the camera,
// death and revive, the blinking invulnerable spell after a revive, the best-score marks and the skin
// colours. A stage adds its obstacles, moves and tests them in its own update and reports points to the game
// scene.
#pragma once

#include <vector>

#include "Game/InputLayer.h"
#include "Game/Layers/RingBuffer.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Sprite;
}  // namespace engine

class GameScene;
class StageRunDelegate;

namespace autopilot {
struct ObstacleView;
}  // namespace autopilot

// The pose of one rope segment, saved at death so the revive can bring it back.
struct RopeData {
    engine::Point position;
    float rotation = 0.f;
    engine::Point scale{1.f, 1.f};
};

class StageLayer : public engine::Layer, public InputLayerDelegate {
public:
    // Children of the layer: z-order and tag are the same number.
    enum ChildTag {
        kTagRopeHighlight = 11,
        kTagBestLine = 21,
        kTagPlayer = 51,  // the head and the segments laid while playing
        kTagInitialRope = 52,
        kTagBestMark = 200,
        kTagInputLayer = 1000,
    };

    bool init() override;
    // The common frame of a stage lives in each stage; the base has nothing to move.
    void update(float dt) override;

    virtual void gameStart();
    // Whether this call ended the run.
    virtual bool gameEnd(bool isFallen);
    virtual bool stageClear();
    virtual void gameRestart();
    void touchBegan(const engine::Point& position) override;
    void touchMoved(const engine::Point& position) override;
    void touchEnded(const engine::Point& position) override;
    virtual void changeSkinColor();
    virtual void initVariables();
    virtual void createPlayer();
    virtual void updatePlayer();
    virtual void timeRestart();
    // The head and what can hit it soon, for the autopilot; the base gives the head and the screen alone.
    virtual void describeObstacles(autopilot::ObstacleView& view) const;

    // Room for every segment the rope can hold, so laying and dropping segments never allocates in play.
    void reserveRope(int initialSegments);
    void createRope(engine::Point position, float rotation);
    void updateRope();
    void playerDieAnimation();
    void playerReviveAnimation();
    void startPlayerUndead();
    void endPlayerUndead();

    void createBestLine();
    void updateBestLine(float x);
    void showBestLine();
    void hideBestLine();

    void replaceSkin(int skinIndex);
    void setInputLayer();
    // The parent when it is a game scene, else null.
    GameScene* getGameScene() const;
    // The run this stage plays in (the game scene, as the stages see it); null outside a run.
    StageRunDelegate* getRunDelegate() const;

protected:
    StageLayer() = default;

    engine::Size winSize;
    engine::Point centerPos;
    bool isGameEnd = false;
    bool isTouching = false;
    engine::Sprite* player = nullptr;
    float lastRopeX = 0.f;
    float velocityY = 0.f;
    engine::Point lastRopePos;
    engine::Point diePos;
    bool isUndead = false;
    int undeadOpacity = 255;
    float undeadOpacityStep = -30.f;
    RingBuffer<engine::Sprite*> ropes;  // oldest first; children of the layer, not owned
    float ropeMargin = 5.f;
    std::vector<RopeData> ropeDataMap;           // one per entry of `ropes`, by index
    RingBuffer<engine::Sprite*> ropeHighlights;  // oldest first; children of the layer, not owned
    engine::Color3B bestColor{127, 127, 127};
    bool isBestLineShown = false;
    bool hasBrokenBestLine = true;
    int skinIndex = 0;
    engine::Color3B mainColor;
    engine::Color3B subColor;
    engine::Color3B goalColor;
    engine::Color3B highlightColor;
    int highlightOpacity = 0;
};
