// What the browser tests (and a curious developer in the console) reach in the running game: the scene
// dump that --dump-scene writes on the desktop, and the autopilot's switch.
#include <emscripten.h>

#include <string>

#include "app/web/PagePilot.h"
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

// Hands the run to the autopilot (1) or takes it back (0), as ?autopilot=1 does from the start.
extern "C" EMSCRIPTEN_KEEPALIVE void quillora_set_autopilot(int on) {
    app::web::setPilotOn(on != 0);
}
