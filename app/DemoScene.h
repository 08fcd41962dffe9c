// The demo scene shown until the game's start-up exists: a picture from an atlas, text in both label kinds,
// a radial progress going round, a menu button that resets the touch counter, and a finger marker that
// follows the touches, so every path of the program (drawing, text, input, menus) shows on screen.
#pragma once

#include <vector>

#include "engine/Scene.h"

namespace engine {
class Label;
class Touch;
}  // namespace engine

namespace app {

class DemoScene : public engine::Scene {
public:
    // Tags the black-box checks look for in the scene dump.
    static constexpr int kFingerTag = 10;
    static constexpr int kProgressTag = 11;
    static constexpr int kSpriteTag = 12;
    static constexpr int kTitleTag = 13;
    static constexpr int kCountTag = 14;
    static constexpr int kMenuTag = 15;

    static DemoScene* create();
    bool init() override;

    int getTouchesBegan() const { return touchesBegan_; }

protected:
    DemoScene() = default;

private:
    void showFinger(const std::vector<engine::Touch*>& touches);

    engine::Node* finger_ = nullptr;  // child
    engine::Label* count_ = nullptr;  // child; null without the font
    std::vector<int> fingersDown_;
    int touchesBegan_ = 0;
};

// Autoreleased; what the demo application runs.
engine::Scene* createDemoScene();

}  // namespace app
