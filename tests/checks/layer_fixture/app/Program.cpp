// A fixture for the layer check: the program may include every layer but the engine's internals.
#include "Game/GameScene.h"
#include "engine/Node.h"
#include "host/desktop/DesktopHost.h"
