// One run of one stage: the scenery, the stage layer, the score, goal gauge and pause button, the worlds the
// run passes through, the records and host reports at its end, and the overlays laid over it (help, pause,
// revive, ending). It sits in its own engine scene as the child with tag 2.
#pragma once

#include "Game/GameMode.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "Game/Layers/ReviveLayer.h"
#include "Game/Layers/StageRunDelegate.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Label;
class Menu;
class ProgressTimer;
class Ref;
class Scene;
}  // namespace engine

class StageLayer;

class GameScene : public engine::Layer,
                  public PauseDelegate,
                  public HelpDelegate,
                  public ReviveDelegate,
                  public StageRunDelegate {
public:
    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagBack = 1,
        kTagStage = 2,
        kTagFront = 3,
        kTagMessage = 5,
        kTagGauge = 6,
        kTagGoalLabel = 7,
        kTagScoreLabel = 8,
        kTagHelp = 9,
        kTagPauseMenu = 13,
        kTagPause = 14,
        kTagEnding = 15,
        kTagRevive = 16,
    };

    // An engine scene holding the game scene as its child with tag 2.
    static engine::Scene* createScene(_GameMode mode, int stageId, bool isRetry);
    static GameScene* create(_GameMode mode, int stageId, bool isRetry);
    bool init(_GameMode mode, int stageId, bool isRetry);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    virtual _GameMode getGameMode() const { return gameMode; }
    virtual void setGameMode(_GameMode mode) { gameMode = mode; }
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
    virtual bool getIsGamePause() const { return isGamePause; }
    virtual void setIsGamePause(bool value) { isGamePause = value; }

    // HelpDelegate: the card before the run, and the card after a revive.
    void startGame() override;
    void reviveGame() override;
    // PauseDelegate.
    void restartTouched() override;
    void titleTouched() override;
    engine::Menu* getPauseMenu() override;
    // ReviveDelegate.
    void reviveTouched() override;
    void displayEndingLayer() override;

    // The stage layer (tag 2), the score label (tag 8), or null.
    StageLayer* getStage() const;
    engine::Label* getScoreLabel() const;

    // For the stages: a point earned, and the end of the run (a death or a clear).
    void addScore() override;
    void endGame(bool isSuccess, bool canRevive) override;
    int getScore() const override { return score; }
    int getGoal() const override { return goal; }
    int getBest() const override { return best; }
    int getWorld() const { return world; }
    int getReviveStock() const { return reviveStock; }
    // Whether the stage's end left a revive open (a death through the bottom does not).
    bool getCanRevive() const { return canRevive; }

    // For start-up: the pause when the app goes to the background, and closing a prompt after a run.
    void pauseGame();
    void closeSplashLayer();

    // Worked out from the records after the play count of this run is stored.
    int checkEndingStatus();

protected:
    GameScene() = default;

    void setLayers();
    void setSprites();
    void setPauseButton();
    void setScoreLabel();
    void setGoalLabel();
    void setGoalGauge();
    void showHelpLayer(bool isRevive);

    void pauseTouched(engine::Ref* sender);
    void setTouchEnables(bool enabled);

    void showMessage();
    void hideMessage();
    void showBestLine();
    void hideBestLine();

    void replaceWorld(int newWorld);
    void changeBack(int skin);
    void changeGaugeColor(int skin);
    void displayReviveLayer();

    void updatePlayCount(int stage);
    void updateClearCount(int stage);
    void updateTotalScore(int points);
    // Stores only a greater score; whether it did.
    bool setBestScore(int points, int stage);

    engine::Size screenSize;
    engine::Point screenCenter;
    int score = 0;
    int best = 0;
    int goal = 30;
    int goalLevel = 1;
    int world = 1;
    int reviveStock = 0;
    bool isRetry = false;
    bool isShowHelp = true;
    _GameMode gameMode = kGameModeNormal;
    int stageId = 1;
    bool isSuccess = false;
    bool isBest = false;
    bool isGameStart = false;
    bool isGameOver = false;
    bool isGamePause = false;
    bool canRevive = false;
};
