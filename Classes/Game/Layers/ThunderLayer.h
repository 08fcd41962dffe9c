// The lightning of the storm world, behind the stage: every 15 s the bolt shows and the backdrop flashes
// white, both fading out within a third of a second.
#pragma once

#include <cstdint>

#include "engine/Action.h"
#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

class ThunderLayer : public engine::Layer {
public:
    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagLightning = 1,
        kTagFlash = 2,
    };

    // A fade that stays on its node between flashes and plays its action again from the start when told,
    // so a flash makes no new actions (and takes no new room in the action manager) each time. Played again,
    // the action takes its first step a frame later, as a newly run one would.
    class Replay : public engine::Action {
    public:
        static Replay* create(engine::FiniteTimeAction* action);
        Replay* clone() const override;

        // Plays the action from its start, stopping a play still running.
        void playAgain();
        bool isPlaying() const { return playing_ || pending_; }

        void stop() override;
        void step(float dt) override;
        bool isDone() const override { return false; }

    private:
        Replay() = default;

        engine::RefPtr<engine::FiniteTimeAction> action_;
        uint64_t playFrame_ = 0;
        bool pending_ = false;
        bool playing_ = false;
    };

    static ThunderLayer* create();
    bool init() override;
    // Starts the 15 s flashes; they stop with the layer's clean-up.
    void onEnter() override;

    void setSprites();
    void showThunder(float dt);

protected:
    ThunderLayer() = default;
    void playOn(engine::Node* node, Replay* fade);

    engine::Size size;
    engine::Point center;
    engine::RefPtr<Replay> boltFade;
    engine::RefPtr<Replay> flashFade;
};
