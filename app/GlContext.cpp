/*
 * Hands the colour, depth and stencil bit sizes to SDL, which keeps them as global state and
 * applies them when a GL window is created.
 */
#include "app/GlContext.h"

#include <SDL.h>

namespace app {

void askForContext(const engine::GLContextAttrs& attributes) {
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes.red);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.green);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes.blue);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alpha);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depth);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencil);
}

}  // namespace app
