// The closing card of the tutorial, the same after a completed course and after a crash: one button that
// leaves the tutorial.
#pragma once

#include "Game/Layers/ModalLayer.h"

class TutorialEndingDelegate {
public:
    virtual ~TutorialEndingDelegate() = default;
    // The card's button was pressed.
    virtual void endTouched() {}
};

class TutorialEndingLayer : public ModalLayer {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagText = 2,
        kTagMenu = 3,
    };

    // The delegate is not owned and may be null.
    static TutorialEndingLayer* createWithDelegate(TutorialEndingDelegate* delegate);
    bool initWithDelegate(TutorialEndingDelegate* delegate);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Tell the delegate, then close.
    void endTouched();

protected:
    TutorialEndingLayer() = default;

    void setBG();
    void setMenu();

    TutorialEndingDelegate* delegate = nullptr;  // not owned
};
