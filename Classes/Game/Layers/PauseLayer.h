// The pause menu over a run: continue and back to the title, both handed to the delegate.
#pragma once

#include "Game/Layers/ModalLayer.h"

namespace engine {
class Menu;
}  // namespace engine

class PauseDelegate {
public:
    virtual ~PauseDelegate() = default;
    // The pause button's menu of the scene that pauses.
    virtual engine::Menu* getPauseMenu() = 0;
    // Continue the paused run.
    virtual void restartTouched() {}
    // Leave the run for the title.
    virtual void titleTouched() {}
};

class PauseLayer : public ModalLayer {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagMenu = 2,
    };

    static PauseLayer* createWithDelegate(PauseDelegate* delegate);
    bool initWithDelegate(PauseDelegate* delegate);

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void restartTouched(engine::Ref* sender = nullptr);
    void titleTouched(engine::Ref* sender = nullptr);

protected:
    PauseLayer() = default;

    void setBG();
    void setMenu();

    PauseDelegate* delegate = nullptr;  // not owned
};
