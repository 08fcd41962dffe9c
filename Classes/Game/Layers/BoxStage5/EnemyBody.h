// One obstacle's static body, hanging from the top or standing on the bottom, with whether the player has
// already been credited for passing it.
#pragma once

#include "Game/Layers/BoxStage5/PhysicsSprite.h"

class EnemyBody : public PhysicsSprite {
public:
    virtual bool getIsAddedScore() const { return isAddedScore; }
    virtual void setIsAddedScore(bool added) { isAddedScore = added; }

    // A hanging obstacle has its own upside-down shape and picture.
    void initSprite(bool flipped);
    void createBody();

protected:
    bool isAddedScore = false;
};
