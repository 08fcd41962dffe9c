// The lightning of the storm world, behind the stage: every 15 s the bolt shows and the backdrop flashes
// white, both fading out within a third of a second.
#pragma once

#include "engine/Layer.h"
#include "engine/Types.h"

class ThunderLayer : public engine::Layer {
public:
    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagLightning = 1,
        kTagFlash = 2,
    };

    static ThunderLayer* create();
    bool init() override;
    // Starts the 15 s flashes; they stop with the layer's clean-up.
    void onEnter() override;

    void setSprites();
    void showThunder(float dt);

protected:
    ThunderLayer() = default;

    engine::Size size;
    engine::Point center;
};
