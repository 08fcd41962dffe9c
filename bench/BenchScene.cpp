/*
 * Sets the engine up for a benchmark, builds a repeatable sprite scene and works out the same
 * picture as plain SDL triangles, so both ways of drawing can be measured on equal content. The
 * engine's director, file settings and caches are process-wide singletons, so set-up and reset act
 * on state that every benchmark in the program shares. Set-up has to come before a scene is made,
 * because sprites are found by frame name in the loaded atlases and placed within the director's
 * visible size.
 */
#include "bench/BenchScene.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"

namespace bench {

namespace {

// Owns one temporary folder: made on construction, removed with its contents on destruction. An
// empty path means that none could be made, and then nothing is removed.
struct ScratchFolder {
    std::string path;
    ScratchFolder() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "quillora-bench-XXXXXX").string();
        if (ec)
            pattern = "/tmp/quillora-bench-XXXXXX";
        // mkdtemp writes the unique name over the X's in place, so the string is the real path
        // only once it succeeds.
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

const std::string& dataFolder() {
    // Created at the first call and the same for the rest of the process; its destructor runs at
    // normal exit.
    static ScratchFolder folder;
    return folder.path;
}

bool prepareEngine() {
    engine::setLogToStderr(false);
    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize(engine::Size(640, 960));
    // 640 frame pixels over 320 design points is 2 pixels a point, which matches the 2x pictures.
    director->setContentScaleFactor(2.f);
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(QUILLORA_RESOURCE_DIR);
    files->setSearchPaths({"fonts", "images", "sounds"});
    files->setWritablePath(dataFolder());
    engine::UserDefault::reset();
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("game_image.plist");
    return engine::SpriteFrameCache::getInstance()->getFrameCount() > 0;
}

bool loadAllAtlases() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    for (const char* atlas :
         {"title_image.plist", "select_image.plist", "game_image.plist", "splash_gameimage.plist"})
        cache->addSpriteFramesWithFile(atlas);
    // One frame of each of the game's own atlases: the run and its ending.
    return cache->getSpriteFrameByName("main_rope.png") && cache->getSpriteFrameByName("splash_frame.png");
}

void resetEngine() {
    // The running scene goes first, then the caches its sprites drew from.
    engine::Director::getInstance()->reset();
    engine::SpriteFrameCache::getInstance()->removeAll();
    engine::TextureCache::getInstance()->removeAll();
    // Pictures still decoding for textures now gone would slow the next measurement down.
    engine::Texture2D::waitForBackgroundDecodes();
}

engine::Scene* makeSpriteScene(int count, const std::string& frameName) {
    engine::Scene* scene = engine::Scene::create();
    if (!scene)
        return nullptr;
    // The caller's reference, which keeps the scene alive across frames; the failure path below
    // has to give it back.
    scene->retain();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // A fixed scatter (a simple LCG) so every run draws the same picture.
    uint32_t state = 12345;
    // The state wraps at 32 bits and its top 24 bits become a fraction from 0 up to but not
    // including 1, which a float holds exactly. From 12345 the first state is 87628868, giving
    // 342300 / 16777216, about 0.0204.
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    };
    for (int i = 0; i < count; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frameName);
        if (!sprite) {
            scene->release();
            return nullptr;
        }
        sprite->setPosition(next() * visible.width, next() * visible.height);
        sprite->setRotation(next() * 360.f);
        // From 128 upwards, so no sprite is invisible and nearly all need blending.
        sprite->setOpacity(uint8_t(128 + next() * 127));
        scene->addChild(sprite);
    }
    return scene;
}

// Covers the scene's direct children that are sprites, six vertices each, in child order.
std::vector<SDL_Vertex> spriteSceneVertices(engine::Scene* scene, float pixelsPerPoint, int targetHeight) {
    std::vector<SDL_Vertex> out;
    for (engine::Node* node : scene->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (!sprite)
            continue;
        const engine::SpriteQuad quad = sprite->getQuad();
        const engine::AffineTransform toWorld = sprite->getNodeToWorldTransform();
        const SDL_Color color{255, 255, 255, sprite->getOpacity()};
        SDL_Vertex corner[4];
        for (int i = 0; i < 4; ++i) {
            const engine::Vec2 p = toWorld.apply(quad.position[i]);
            // World y grows upwards and SDL's downwards, hence the flip: at 2 pixels a point and a
            // height of 960, point (100, 50) lands on pixel (200, 860).
            corner[i].position = SDL_FPoint{p.x * pixelsPerPoint, float(targetHeight) - p.y * pixelsPerPoint};
            corner[i].color = color;
            corner[i].tex_coord = SDL_FPoint{quad.texCoord[i].x, quad.texCoord[i].y};
        }
        // Corners bottom-left, bottom-right, top-left, top-right: two triangles.
        for (int index : {0, 1, 2, 1, 3, 2})
            out.push_back(corner[index]);
    }
    return out;
}

// The build folder is a macro fixed at compile time, so the path does not depend on the working
// directory.
std::string programPath() {
    return std::string(QUILLORA_BINARY_DIR) + "/app/quillora";
}

}  // namespace bench
