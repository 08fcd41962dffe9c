// One spinning stick of stage 6: a sprite that remembers which way it turns.
#pragma once

#include "engine/Sprite.h"

class EnemyStage7 : public engine::Sprite {
public:
    // A new stick of the stage's picture turning one way (-1 or +1), held by the engine's reference
    // counting; null (and a log line) when the picture is not in the sprite-frame cache.
    static EnemyStage7* createType(int type);

    // Above 0 the stick turns counter-clockwise, else clockwise.
    int getType() const { return type; }

protected:
    EnemyStage7() = default;

private:
    bool initType(int turn);

    int type = 0;
};
