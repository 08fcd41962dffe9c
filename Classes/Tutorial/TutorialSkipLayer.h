// The question laid over the paused practice flight after the skip button: continue (no) or leave (yes).
#pragma once

#include "Game/Layers/ModalLayer.h"

class SkipDelegate {
public:
    virtual ~SkipDelegate() = default;
    // The player chose to continue.
    virtual void restartTouched() {}
    // The player chose to leave.
    virtual void endTouched() {}
};

class TutorialSkipLayer : public ModalLayer {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagMenu = 2,
        kTagText = 3,
    };

    // The delegate is not owned and may be null.
    static TutorialSkipLayer* createWithDelegate(SkipDelegate* delegate);
    bool initWithDelegate(SkipDelegate* delegate);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // The no button: tell the delegate, then close.
    void restartTouched();
    // The yes button: tell the delegate, then close.
    void endTouched();

protected:
    TutorialSkipLayer() = default;

    void setBG();
    void setMenu();

    SkipDelegate* delegate = nullptr;  // not owned
};
