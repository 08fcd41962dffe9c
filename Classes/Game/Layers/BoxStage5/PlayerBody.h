// The player's shadow: a dynamic body of the head's shape that the stage moves onto the head every frame.
#pragma once

#include "Game/Layers/BoxStage5/PhysicsSprite.h"

class PlayerBody : public PhysicsSprite {
public:
    // Shape "main_rope" with the head's picture.
    void initSprite();
    void createBody();
};
