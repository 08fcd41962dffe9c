// The backdrop of a run: a full-screen ground, a shade hanging from the top edge and one standing on the
// bottom edge, and between them one slot for the world's background effect (lightning or a slowly
// appearing picture). Recoloured from the skin table whenever the run enters another world.
#pragma once

#include "Game/Layers/BackdropMesh.h"
#include "engine/Layer.h"
#include "engine/Types.h"

class BackLayer : public engine::Layer {
public:
    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagGround = 1,
        kTagEffect = 2,
        kTagTopShade = 3,
        kTagBottomShade = 4,
    };

    // invertGround: the ground takes the skin's main colour and the shades stay as created (stage 4).
    static BackLayer* create(int skin, bool invertGround);
    bool init(int skin, bool invertGround);

    // Skins above 6 are ignored; otherwise recolours, also for the skin already shown.
    void replaceSkin(int skin);
    void changeColor();
    void setParts();

    int getSkin() const { return skin; }
    bool getInvertGround() const { return invertGround; }

    // The ground and the shades go out as one opaque mesh whenever nothing shows between them; otherwise (a
    // lightning flash, the skin-5 picture) child by child.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
               uint8_t parentOpacity, const engine::Color3B& parentColor) override;

protected:
    BackLayer() = default;
    bool drawAsOneMesh(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
                       uint8_t parentOpacity, const engine::Color3B& parentColor);

    engine::Size size;
    engine::Point center;
    int skin = 0;
    bool invertGround = false;
    BackdropMesh mesh;
};
