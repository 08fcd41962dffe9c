// In front of the stage: the weather of the current world and, at each change of world, its name on a short
// fading label. The weather layers do not schedule themselves; this layer calls their update every frame.
#pragma once

#include "engine/Layer.h"
#include "engine/Types.h"

class FrontLayer : public engine::Layer {
public:
    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagOldWeather = 1,  // the previous weather while it fades out
        kTagWeather = 2,
        kTagSkinName = 3,
    };

    static FrontLayer* create(int skin);
    bool init(int skin);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    // Skins above 6 are ignored; otherwise swaps the weather and shows the world's name, even for the skin
    // already shown.
    void replaceSkin(int skin);
    void changeLayer();
    // A new weather layer for the skin, or null for a skin without weather.
    engine::Layer* createLayer(int skin);
    void showSkinName();

    int getSkin() const { return skin; }

protected:
    FrontLayer() = default;

    engine::Size size;
    engine::Point center;
    int skin = 0;
};
