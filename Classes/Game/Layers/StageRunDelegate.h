// What a stage layer asks of the run it plays in. The game scene implements it; the stages reach it through
// StageLayer::getRunDelegate() and so never include the game scene's header.
#pragma once

class StageRunDelegate {
public:
    virtual int getScore() const = 0;
    // The score that clears the stage.
    virtual int getGoal() const = 0;
    // The stored best of the stage when the run began.
    virtual int getBest() const = 0;
    // One point more: the label, the gauge, the best marks and the world follow.
    virtual void addScore() = 0;
    // The run is over: cleared, or failed with or without a revive on offer.
    virtual void endGame(bool isSuccess, bool canRevive) = 0;

protected:
    ~StageRunDelegate() = default;
};
