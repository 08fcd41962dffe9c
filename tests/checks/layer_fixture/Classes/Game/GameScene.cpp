// A fixture for the layer check: a game file that reaches the program and the engine's internals.
#include "app/Program.h"
#include "engine/Node.h"
#include "engine/internal/Plist.h"
