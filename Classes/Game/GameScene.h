// One run of one stage: the stage layer (tag 2) and the run's score, goal, world and end. A first version:
// the scenery, labels, gauge, overlays and host reports are not built yet.
#pragma once

#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Scene;
}  // namespace engine

class StageLayer;

class GameScene : public engine::Layer {
public:
    enum ChildTag { kTagStage = 2 };

    // An engine scene holding the game scene as its child with tag 2.
    static engine::Scene* createScene(int mode, int stageId, bool isRetry);
    static GameScene* create(int mode, int stageId, bool isRetry);
    bool init(int mode, int stageId, bool isRetry);

    virtual int getStageId() const { return stageId; }
    virtual void setStageId(int id) { stageId = id; }
    virtual bool getIsSuccess() const { return isSuccess; }
    virtual void setIsSuccess(bool value) { isSuccess = value; }
    virtual bool getIsBest() const { return isBest; }
    virtual void setIsBest(bool value) { isBest = value; }
    virtual bool getIsGameStart() const { return isGameStart; }
    virtual void setIsGameStart(bool value) { isGameStart = value; }
    virtual bool getIsGameOver() const { return isGameOver; }
    virtual void setIsGameOver(bool value) { isGameOver = value; }

    // The stage layer (child with tag 2), or null.
    StageLayer* getStage() const;

    // Called by the stage: a point earned, and the end of the run (a death or a clear).
    void addScore();
    void endGame(bool isSuccess, bool canRevive);
    int getScore() const { return score; }
    int getGoal() const { return goal; }
    int getBest() const { return best; }
    // Whether the stage's end left a revive open (a death through the bottom does not).
    bool getCanRevive() const { return canRevive; }

protected:
    GameScene() = default;

    void replaceWorld(int newWorld);

    engine::Size screenSize;
    engine::Point screenCenter;
    int score = 0;
    int best = 0;
    int goal = 30;
    int goalLevel = 1;
    int world = 1;
    int reviveStock = 0;
    bool isRetry = false;
    int gameMode = 0;
    int stageId = 1;
    bool isSuccess = false;
    bool isBest = false;
    bool isGameStart = false;
    bool isGameOver = false;
    bool canRevive = false;
};
