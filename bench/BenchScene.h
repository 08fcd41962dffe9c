// Scenes and engine set-up shared by the benchmarks.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

namespace engine {
class Scene;
}

namespace bench {

// Director and files as the program sets them for a 640 x 960 frame: 320-point design width, 2x pictures,
// the build's resources, the game atlas loaded, the records in a scratch folder of this process (never the
// player's own). False when the atlas is missing.
bool prepareEngine();
// Every atlas start-up loads. False when one is missing.
bool loadAllAtlases();
// The scratch data folder of this process, removed when it exits.
const std::string& dataFolder();
// Back to a fresh engine: no scene, no caches.
void resetEngine();

// A scene of `count` sprites of one atlas frame spread over the screen (the same places every time),
// retained: release it when done. Null when the frame is missing.
engine::Scene* makeSpriteScene(int count, const std::string& frameName);
// The pixel-space triangles of that scene's sprites, as a hand-written SDL program would send them.
std::vector<SDL_Vertex> spriteSceneVertices(engine::Scene* scene, float pixelsPerPoint, int targetHeight);

// The path of the built program.
std::string programPath();

}  // namespace bench
