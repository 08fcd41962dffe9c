// One tilted enemy of the last stage's columns: a sprite that knows whether it slides towards the player.
#pragma once

#include "engine/Sprite.h"

class EnemyStage3 : public engine::Sprite {
public:
    // A new enemy of the stage's picture, held by the engine's reference counting; null (and a log line)
    // when the picture is not in the sprite-frame cache.
    static EnemyStage3* createType(bool isRun);

    virtual bool getIsRun() const { return isRun; }
    virtual void setIsRun(bool run) { isRun = run; }

protected:
    EnemyStage3() = default;

private:
    bool initType(bool run);

    bool isRun = false;
};
