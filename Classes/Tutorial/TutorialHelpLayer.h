// The opening card of the tutorial: it explains the one-touch control; a tap anywhere starts the practice
// flight, and its own skip button, laid over the scene's, leaves the tutorial at once.
#pragma once

#include "Game/Layers/ModalLayer.h"

namespace engine {
class Menu;
}  // namespace engine

class TutorialHelpDelegate {
public:
    virtual ~TutorialHelpDelegate() = default;
    // The implementer's skip menu, whose spot the card's own skip button takes.
    virtual engine::Menu* getSkipMenu() = 0;
    // The card's skip button was pressed.
    virtual void endTouched() {}
    // The card was dismissed.
    virtual void startGame() {}
};

class TutorialHelpLayer : public ModalLayer {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagCard = 2,
        kTagTitle = 3,
        kTagTapToStart = 4,
        kTagSkipMenu = 5,
    };

    // The delegate is not owned and may be null.
    static TutorialHelpLayer* createWithDelegate(TutorialHelpDelegate* delegate);
    bool initWithDelegate(TutorialHelpDelegate* delegate);

    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void skipTouched();

protected:
    TutorialHelpLayer() = default;

    void setBG();
    void setSkipMenu();
    void setHelpSprite();

    TutorialHelpDelegate* delegate = nullptr;  // not owned

private:
    bool isClosing_ = false;  // the closing fade has begun; later taps change nothing
};
