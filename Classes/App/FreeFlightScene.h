// A playable first screen while the menus are being built: the thread flies over the plain ground with
// nothing to hit, from the first frame on. After a death the next tap starts a fresh flight.
#pragma once

#include "engine/Scene.h"

class FreeFlightScene : public engine::Scene {
public:
    enum ChildTag { kTagGround = 1, kTagStage = 2 };

    static FreeFlightScene* create();
    static engine::Scene* createScene() { return create(); }
    bool init() override;

protected:
    FreeFlightScene() = default;
};
