# Debian's emscripten, as scripts/build-web uses it for the game.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
