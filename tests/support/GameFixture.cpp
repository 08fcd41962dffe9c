/*
 * Builds the engine's global state anew for each test and takes it down again, and in between
 * drives the game one frame at a time. Director, files, records, random source, clock and host are
 * shared by the whole process, so what SetUp sets would otherwise carry over into the next test. A
 * test starts a scene, steps or taps, then looks nodes up in the running scene or reads the two
 * logs back.
 */
#include "tests/support/GameFixture.h"

#include <fstream>

#include "Native/AdInterstitialUtil.h"
#include "Native/NativeInterface.h"
#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"

namespace testing_support {

namespace {

constexpr int64_t kClockStart = 1700000000;

// A file that cannot be opened gives an empty list, not a failure.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

}  // namespace

void GameFixture::SetUp() {
    engine::setLogToStderr(false);
    ASSERT_TRUE(engine::setLogFile(dir_.file("log.txt")));

    engine::Director* director = engine::Director::getInstance();
    director->reset();
    director->setFrameSize(engine::Size(640, 960));
    // Fixed width: 640 / 320 gives a scale of 2, and 960 / 2 gives the 480 points of height.
    director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
    director->setContentScaleFactor(2.f);

    engine::FileUtils::reset();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(resourceDir());
    // Must come before the atlases below, which are named without a folder.
    files->setSearchPaths({"fonts", "images", "sounds"});
    files->setWritablePath(dir_.path());
    for (const char* atlas :
         {"title_image.plist", "select_image.plist", "game_image.plist", "splash_gameimage.plist"})
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);

    engine::UserDefault::reset();
    engine::UserDefault::getInstance()->setFilePath(recordsFile());
    engine::setRandomSeed(1);
    engine::Device::clearOverrides();
    // The game's own language, whatever the machine's locale; a test of English sets it itself.
    engine::Device::setLanguageOverride("ja");
    engine::AudioEngine::useRecordingBackend();
    engine::AudioEngine::clearRecordedCalls();

    ASSERT_TRUE(host_.setLogPath(dir_.file("host.log")));
    NativeInterface::setHost(&host_);

    // Start-up's part of the interstitial rules, on a clock that follows the frames.
    frames_ = 0;
    // The callback reads this fixture's counter, so TearDown has to put the system clock back
    // before the fixture is gone.
    engine::Clock::useFrameTime(kClockStart, [this] { return frames_; });
    AdInterstitialUtil::getInstance()->init();
    AdInterstitialUtil::getInstance()->recordLaunchTime();
}

void GameFixture::TearDown() {
    // The director lets go first, then the pool is drained, and the sprite frames go after the
    // nodes that may use them.
    engine::Director::getInstance()->reset();
    engine::AutoreleasePool::getInstance().drain();
    engine::SpriteFrameCache::getInstance()->removeAll();
    engine::Clock::useSystemTime();
    // host_ is a member of the fixture, so the pointer must not outlive it.
    NativeInterface::setHost(nullptr);
    engine::UserDefault::reset();
    engine::FileUtils::reset();
    engine::Device::clearOverrides();
    engine::useSystemRandom();
    engine::setLogFile("");
    engine::setLogToStderr(true);
}

void GameFixture::runScene(engine::Scene* scene) {
    ASSERT_NE(scene, nullptr);
    engine::Director::getInstance()->runWithScene(scene);
    step();
}

void GameFixture::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        engine::Director::getInstance()->mainLoop(nullptr);
        // Counted after the frame has run: step(3) from 0 runs frames that see 0, 1 and 2, and
        // leaves 3.
        ++frames_;
    }
}

void GameFixture::tap(const engine::Vec2& point) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(engine::TouchPhase::Began, 0, point);
    // Lets a frame run while the finger is down; a tap therefore moves the clock on by two frames.
    step();
    events->dispatchTouch(engine::TouchPhase::Ended, 0, point);
    step();
}

engine::Vec2 GameFixture::worldCenter(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

engine::Node* GameFixture::findByTags(std::initializer_list<int> tags) {
    engine::Node* node = engine::Director::getInstance()->getRunningScene();
    for (int tag : tags) {
        if (!node)
            return nullptr;
        node = node->getChildByTag(tag);
    }
    return node;
}

engine::Node* GameFixture::findFirstIf(engine::Node* node, bool (*match)(engine::Node*)) {
    // Null stands for the running scene, which can be missing too, hence the second test.
    if (!node)
        node = engine::Director::getInstance()->getRunningScene();
    if (!node)
        return nullptr;
    if (match(node))
        return node;
    for (engine::Node* child : node->getChildren()) {
        if (engine::Node* found = findFirstIf(child, match))
            return found;
    }
    return nullptr;
}

std::vector<std::string> GameFixture::hostLines() const {
    return readLines(dir_.file("host.log"));
}

std::vector<std::string> GameFixture::logLines() const {
    return readLines(dir_.file("log.txt"));
}

}  // namespace testing_support
