// One homing dart: a sprite that knows whether it has already been launched at the head.
#pragma once

#include "engine/Sprite.h"

class EnemyStage6 : public engine::Sprite {
public:
    // A new dart of the stage's picture, held by the engine's reference counting; null (and a log line)
    // when the picture is not in the sprite-frame cache.
    static EnemyStage6* createType(bool isRun);

    virtual bool getIsRun() const { return isRun; }
    virtual void setIsRun(bool run) { isRun = run; }

protected:
    EnemyStage6() = default;

private:
    bool initType(bool run);

    bool isRun = false;
};
