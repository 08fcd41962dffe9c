// A fixture for the layer check: an engine file that reaches the game.
#include "Game/GameScene.h"
