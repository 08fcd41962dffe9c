/*
 * Exercises the sound, animation and random-number helpers of CommonFunction against the engine's
 * own singletons. The fixture points the user defaults and resource root at a temporary directory,
 * records audio calls instead of judging sound, and fixes the random seed, so a test can check a
 * helper by its return value and by what the engine received. That state is global, so the fixture
 * sets it up before a test body and undoes most of it afterwards. Animation tests first fill the
 * sprite frame cache, because the helper finds its frames there by name.
 */
#include "App/CommonFunction.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "engine/Animation.h"
#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"

namespace {

class CommonFunctionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::UserDefault::reset();
        // Sound settings written by a test go to a file in the temporary directory instead of the
        // player's real defaults.
        engine::UserDefault::getInstance()->setFilePath(dir_.file("UserDefault.xml"));
        // The silent backend still wants the files to exist.
        for (const char* name : {"btn_tap.mp3", "coin03.mp3"})
            std::ofstream(dir_.file(name)) << "x";
        engine::FileUtils::getInstance()->setResourceRoot(dir_.path());
        engine::AudioEngine::useRecordingBackend();
        // The tests compare the recorded calls by exact count, so the list has to start empty.
        engine::AudioEngine::clearRecordedCalls();
        // A fixed seed makes the draws of the range tests repeatable; TearDown switches back to
        // the system source.
        engine::setRandomSeed(7);
    }
    void TearDown() override {
        // No frame loop runs in these tests, so the autorelease pool is drained by hand.
        engine::AutoreleasePool::getInstance().drain();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::UserDefault::reset();
        engine::useSystemRandom();
        engine::FileUtils::reset();
    }

    // Frames "x_1.png" .. "x_n.png", each a distinct texture so their order can be read back.
    void addFrames(int n) {
        for (int i = 1; i <= n; ++i) {
            // The width grows with the index: frames 1, 2 and 3 are 2, 4 and 6 pixels wide.
            SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2 * i, 2, 32, SDL_PIXELFORMAT_RGBA32);
            engine::Texture2D* texture = engine::Texture2D::createWithSurface(surface);
            // The surface is only needed while the texture is made from it, and this loop owns it.
            SDL_FreeSurface(surface);
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::createWithTexture(texture), "x_" + std::to_string(i) + ".png");
        }
    }
    // Looks up the same names addFrames registered, so comparing pointers shows that an animation
    // holds the cached frames themselves.
    static engine::SpriteFrame* frame(int i) {
        return engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("x_" + std::to_string(i) +
                                                                             ".png");
    }

    testing_support::TempDir dir_;
};

TEST_F(CommonFunctionTest, EffectsPlayOnlyWhileSoundIsOn) {
    EXPECT_NE(CommonFunction::myEffectPlayWithFile("btn_tap.mp3"), 0u);
    ASSERT_EQ(engine::AudioEngine::recordedCalls().size(), 1u);
    EXPECT_EQ(engine::AudioEngine::recordedCalls()[0], "playEffect btn_tap.mp3 loop=0 pitch=1 pan=0 gain=1");

    PrivateUserDefault::setSound(false);
    // coin03.mp3 exists on disk, so the 0 comes from the sound setting and not from a missing
    // file.
    EXPECT_EQ(CommonFunction::myEffectPlayWithFile("coin03.mp3"), 0u);
    EXPECT_EQ(engine::AudioEngine::recordedCalls().size(), 1u);

    // The record is read on every call: switching back on takes effect at the next sound.
    PrivateUserDefault::setSound(true);
    EXPECT_NE(CommonFunction::myEffectPlayWithFile("coin03.mp3"), 0u);
    EXPECT_EQ(engine::AudioEngine::recordedCalls().size(), 2u);
}

TEST_F(CommonFunctionTest, StoppingTheMusicKeepsItsDataAndIgnoresTheSoundRecord) {
    for (bool sound : {true, false}) {
        PrivateUserDefault::setSound(sound);
        // The whole list is compared below, so the first round's entry must not remain for the
        // second.
        engine::AudioEngine::clearRecordedCalls();
        CommonFunction::stopBackPlayMusic();
        EXPECT_EQ(engine::AudioEngine::recordedCalls(),
                  std::vector<std::string>{"stopBackgroundMusic releaseData=0"})
            << "sound " << sound;
    }
}

TEST_F(CommonFunctionTest, MissingFramesAreLeftOut) {
    addFrames(2);
    // Asks for x_1 to x_4 while only x_1 and x_2 are cached; the gaps must neither fail the call
    // nor leave null entries.
    engine::Animation* animation = CommonFunction::createAnimation("x_%d.png", 1, 4, 0.5f);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->getFrames(), (std::vector<engine::SpriteFrame*>{frame(1), frame(2)}));
}

TEST_F(CommonFunctionTest, AnimationWalksTheFramesInEitherDirection) {
    addFrames(3);
    // A first index above the last counts downwards, and equal indices give a single frame.
    const struct {
        int first, last;
        std::vector<int> order;
    } cases[] = {
        {1, 3, {1, 2, 3}},
        {3, 1, {3, 2, 1}},
        {2, 2, {2}},
    };
    for (const auto& c : cases) {
        engine::Animation* animation = CommonFunction::createAnimation("x_%d.png", c.first, c.last, 0.7f);
        ASSERT_NE(animation, nullptr);
        // Stops here on a short list, since the loop below indexes by the expected length.
        ASSERT_EQ(animation->getFrames().size(), c.order.size());
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(animation->getFrames()[i], frame(c.order[i]));
        EXPECT_EQ(animation->getLoops(), 1u);
        EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0.7f);
        EXPECT_FALSE(animation->getRestoreOriginalFrame());
    }
    engine::Animate* animate = CommonFunction::createAnimate("x_%d.png", 1, 2, 0.7f);
    ASSERT_NE(animate, nullptr);
    // Two frames at 0.7 s per unit last 1.4 s.
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.4f);
}

TEST_F(CommonFunctionTest, RandIntCoversTheClosedRange) {
    const struct { int min, max; } ranges[] = {{5, 5}, {25, 30}, {0, 10}, {-3, 3}};
    for (const auto& r : ranges) {
        std::set<int> seen;
        // The widest range has 11 values, so 2000 draws leave practically no chance of missing
        // one.
        for (int i = 0; i < 2000; ++i) {
            const int v = CommonFunction::getRandInt(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LE(v, r.max);
            seen.insert(v);
        }
        // Both ends count: -3..3 must yield 3 - (-3) + 1 = 7 distinct values.
        EXPECT_EQ(static_cast<int>(seen.size()), r.max - r.min + 1) << r.min << ".." << r.max;
    }
}

TEST_F(CommonFunctionTest, RandIntWithReversedBoundsStaysAtMin) {
    // |max - min + 1| is 1 for (5, 3): only min can come out.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(CommonFunction::getRandInt(5, 3), 5);
}

TEST_F(CommonFunctionTest, RandIntSurvivesTheExtremeBounds) {
    for (int i = 0; i < 50; ++i) {
        // The span of the full int range does not fit an int; the draw must still land inside it.
        const long long v = CommonFunction::getRandInt(INT_MIN, INT_MAX);
        EXPECT_GE(v, INT_MIN);
        EXPECT_LE(v, INT_MAX);
    }
    // A one-value range at the top of int, where max + 1 would overflow if computed as an int.
    EXPECT_EQ(CommonFunction::getRandInt(INT_MAX, INT_MAX), INT_MAX);
}

}  // namespace
