// The program in a browser page: the records folder on IndexedDB, the resources from the packed data
// file, the language from the browser, and the game run by the page's animation frames.
#include <emscripten.h>

#include <memory>

#include "Native/NativeInterface.h"
#include "app/web/Page.h"
#include "app/web/PageStorage.h"
#include "app/web/WebGame.h"
#include "engine/Device.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"
#include "host/web/WebHost.h"

namespace {

constexpr const char* kDataFolder = "/data";

// The page outlives main(): everything the game needs stays here until the tab closes.
struct Page {
    WebHost host;
    std::unique_ptr<app::web::WebGame> game;
};

Page& page() {
    static Page* p = new Page();
    return *p;
}

void animationFrame() {
    page().game->tick();
    if (page().game->failed())
        emscripten_cancel_main_loop();
}

}  // namespace

int main() {
    app::web::mountStorage(kDataFolder);
    engine::UserDefault::setAfterFlush(app::web::persistStorage);

    engine::Device::setLanguageOverride(app::web::pageLanguage());
    engine::Device::setPlatformOverride("web");
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILLORA_RESOURCE_DIR);
    files->setWritablePath(kDataFolder);

    Page& p = page();
    // The host log goes to the page's console.
    p.host.setLogPath("/dev/stdout");
    NativeInterface::setHost(&p.host);
    p.game = std::make_unique<app::web::WebGame>();
    // Each animation frame of the page; the game counts its own 60 Hz frames inside.
    emscripten_set_main_loop(animationFrame, 0, 0);
    return 0;
}
