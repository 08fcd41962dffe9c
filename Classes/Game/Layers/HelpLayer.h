// The card shown before a run and again after a revive: the goal (or a plain card in the challenge run), a
// pulsing tap-to-start picture, the stage and level, or the revive warning. Any touch closes it and tells
// the delegate to start (or continue) the run.
#pragma once

#include <string>

#include "Game/Layers/ModalLayer.h"

class HelpDelegate {
public:
    virtual ~HelpDelegate() = default;
    // The card before a run was dismissed.
    virtual void startGame() {}
    // The card after a revive was dismissed.
    virtual void reviveGame() {}
};

class HelpLayer : public ModalLayer {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagCard = 2,
        kTagTapToStart = 3,
        kTagStageLabel = 4,  // and later the level label
        kTagWarning = 6,
        kTagReviveText = 7,
    };
    // Children of the goal card.
    enum CardTag {
        kTagClearText = 1,
        kTagGoalLabel = 2,
    };

    static HelpLayer* create(HelpDelegate* delegate, int stage, int goal, bool isRevive);
    bool init(HelpDelegate* delegate, int stage, int goal, bool isRevive);

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Adds the level label when the stage has been cleared before.
    void showLebelLabel();
    // Tells the delegate and closes the card.
    void layerTouched();

    int getStage() const { return stage; }
    bool getIsRevive() const { return isRevive; }
    // "main_taptostart_jp.png" for Japanese, "main_taptostart_en.png" for every other language.
    static std::string tapToStartFrameName();

protected:
    HelpLayer() = default;

    void setBG();
    void setHelpSprite(int stage, int goal);

    HelpDelegate* delegate = nullptr;  // not owned
    int stage = 1;
    bool isRevive = false;
};
