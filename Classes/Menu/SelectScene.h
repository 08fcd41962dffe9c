// The stage select screen: ten stage buttons in one column, coloured and badged by how often each stage has
// been cleared; locked stages cannot be touched. A back button (and Escape on a desktop) returns to the
// title.
#pragma once

#include "Game/GameMode.h"
#include "engine/Scene.h"
#include "engine/Types.h"

namespace engine {
class Ref;
class MenuItem;
}  // namespace engine

class SelectScene : public engine::Scene {
public:
    // The select layer's tag in the scene createScene makes (findable by the desktop's Escape hook).
    static constexpr int kTagSelectScene = 1;
    // Children, z-order equal to tag.
    enum Tag {
        kTagBackground = 1,
        kTagStageMenu = 2,
        kTagHomeMenu = 3,
    };
    static constexpr int kStageCount = 10;

    static engine::Scene* createScene(_GameMode mode);
    static SelectScene* create(_GameMode mode);
    bool init(_GameMode mode);
    ~SelectScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // The touched item's tag is the stage started.
    void stageTouched(engine::Ref* sender);
    // Back to the title.
    void homeTouched(engine::Ref* sender = nullptr);
    virtual void startGame();

    int getSelectedStage() const { return selectedStage_; }

protected:
    SelectScene() = default;

private:
    void setBG();
    void setStages();
    void setHomeButton();
    engine::MenuItem* createStageItem(int stage);

    engine::Size winSize;
    engine::Vec2 center_;
    int targetPlatform_ = 0;
    _GameMode gameMode_ = kGameModeNormal;
    int selectedStage_ = 0;
};
