// The property-list reader behind the atlases and the body shapes, and the atlas loader on top of it:
// whatever the file holds, loading gives frames or a log line, and the frames can be looked up and removed.
#include <SDL.h>
#include <SDL_image.h>

#include "engine/Ref.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/internal/Plist.h"
#include "fuzz/FuzzSupport.h"

namespace {

// The picture every fuzzed atlas may name: a small one, so a run spends its time in the plist.
void writePicture() {
    static const bool done = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
        if (s) {
            IMG_SavePNG(s, (fuzz::scratchDir() + "/atlas.png").c_str());
            SDL_FreeSurface(s);
        }
        return true;
    }();
    (void)done;
}

// Every string of the tree through the point, size and rectangle readers.
void readGeometry(const engine::PlistValue& v) {
    if (v.type == engine::PlistValue::Type::String) {
        engine::Vec2 p;
        engine::Size s;
        engine::Rect r;
        engine::parsePlistPoint(v.string, p);
        engine::parsePlistSize(v.string, s);
        engine::parsePlistRect(v.string, r);
    }
    for (const engine::PlistValue& child : v.array)
        readGeometry(child);
    for (const auto& [key, child] : v.dict)
        readGeometry(child);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    writePicture();
    readGeometry(engine::parsePlist(fuzz::asText(data, size)));

    const std::string plist = fuzz::writeScratch("atlas.plist", data, size);
    engine::SpriteFrameCache& cache = *engine::SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile(plist);
    cache.removeSpriteFramesFromFile(plist);
    cache.removeAll();
    engine::TextureCache::getInstance()->removeAll();
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
