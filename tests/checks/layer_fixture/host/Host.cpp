// A fixture for the layer check: the host may include the game and the engine.
#include "Game/GameScene.h"
#include "engine/Node.h"
