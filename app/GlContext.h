// The OpenGL context the game asks SDL for, before its window is made: the same on the desktop and the page.
#pragma once

#include "engine/Application.h"

namespace app {

void askForContext(const engine::GLContextAttrs& attributes);

}  // namespace app
