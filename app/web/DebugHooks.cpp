// What the browser tests (and a curious developer in the console) read from the running game: the scene
// dump that --dump-scene writes on the desktop.
#include <emscripten.h>

#include <string>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"

// JSON of the running scene, or "null" when there is none yet. The text stays valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* quillora_dump_scene() {
    static std::string text;
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    text = scene ? engine::dumpScene(*scene) : "null";
    return text.c_str();
}
