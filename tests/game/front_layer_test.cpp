/*
 * Checks how a front layer swaps its weather and announces a skin's name, by calling replaceSkin
 * and then stepping frames at 60 a second. A change moves the current weather to a second tag,
 * where it fades out in 0.1 s, puts in the new stream, if the skin has one, with a 0.2 s fade-in,
 * and adds a name label that removes itself after about two seconds. The tests look children up by
 * tag, so a pointer fetched before a change may afterwards belong to a retired or removed node.
 * The last test measures the streams over a long run.
 */
#include "Game/Layers/FrontLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Game/Layers/BubbleLayer.h"
#include "Game/Layers/RainLayer.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/SnowLayer.h"
#include "Game/Layers/SparkLayer.h"
#include "engine/Device.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kFramesPerSecond = 60;

// The live sprites of whichever stream a weather layer is.
const std::vector<engine::RefPtr<engine::Sprite>>* streamSprites(engine::Node* layer) {
    // The stream classes are tried one after another because each has its own getSprites. The
    // result points into the layer's own list, so it follows later spawns and removals but must
    // not be used once the layer is gone.
    if (auto* l = dynamic_cast<RainLayer*>(layer))
        return &l->getSprites();
    if (auto* l = dynamic_cast<SnowLayer*>(layer))
        return &l->getSprites();
    if (auto* l = dynamic_cast<SparkLayer*>(layer))
        return &l->getSprites();
    if (auto* l = dynamic_cast<BubbleLayer*>(layer))
        return &l->getSprites();
    return nullptr;
}

class FrontLayerTest : public testing_support::GameFixture {
protected:
    // Puts a new layer into a new scene and runs it. Each call replaces scene_, so a test that
    // calls it again continues with the newest scene. EXPECT is used because ASSERT cannot return
    // from a function with a result; the null return lets the caller assert instead.
    FrontLayer* run(int skin = 0) {
        scene_ = engine::Scene::create();
        FrontLayer* layer = FrontLayer::create(skin);
        EXPECT_NE(layer, nullptr);
        if (!layer)
            return nullptr;
        scene_->addChild(layer, 3, 3);
        runScene(scene_);
        return layer;
    }

    static engine::Node* weather(FrontLayer* l) { return l->getChildByTag(FrontLayer::kTagWeather); }
    // Holds the weather that is fading out; null once the fade has ended or when the previous skin
    // had no weather.
    static engine::Node* oldWeather(FrontLayer* l) { return l->getChildByTag(FrontLayer::kTagOldWeather); }
    // Null both when there is no label and when the child under that tag is of another type.
    static engine::Label* nameLabel(FrontLayer* l) {
        return dynamic_cast<engine::Label*>(l->getChildByTag(FrontLayer::kTagSkinName));
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(FrontLayerTest, StartsWithoutChildren) {
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    EXPECT_EQ(layer->getSkin(), 0);
}

TEST_F(FrontLayerTest, EachSkinGetsItsWeather) {
    struct Case {
        int skin;
        // The lambdas capture nothing and so convert to this plain function pointer. For skins
        // without weather the predicate demands a null child.
        bool (*is)(engine::Node*);
    };
    const Case cases[] = {
        {0, [](engine::Node* n) { return n == nullptr; }},
        {1, [](engine::Node* n) { return dynamic_cast<BubbleLayer*>(n) != nullptr; }},
        {2, [](engine::Node* n) { return dynamic_cast<SnowLayer*>(n) != nullptr; }},
        {3, [](engine::Node* n) { return dynamic_cast<RainLayer*>(n) != nullptr; }},
        {4, [](engine::Node* n) { return dynamic_cast<SparkLayer*>(n) != nullptr; }},
        {5, [](engine::Node* n) { return n == nullptr; }},
        {6, [](engine::Node* n) { return n == nullptr; }},
    };
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    for (const Case& c : cases) {
        // The cases share one layer, so each change after the first also has to retire whatever
        // the previous skin left behind.
        layer->replaceSkin(c.skin);
        EXPECT_EQ(layer->getSkin(), c.skin);
        engine::Node* w = weather(layer);
        EXPECT_TRUE(c.is(w)) << "skin " << c.skin;
        if (w) {
            // New weather sits at 2, above the retired one, which is moved down to 1.
            EXPECT_EQ(w->getLocalZOrder(), 2);
            // The fade runs on the layer, which draws nothing of its own here; the opacity reaches
            // the sprites through the cascade.
            EXPECT_TRUE(w->isCascadeOpacityEnabled());
            EXPECT_EQ(w->getNumberOfRunningActions(), 1u);  // its fade-in
        }
        step(10);  // past every fade-out
        EXPECT_EQ(oldWeather(layer), nullptr);
        if (w) {
            EXPECT_EQ(w->getNumberOfRunningActions(), 1u) << "the fade-in takes 0.2 s";
            // Makes fourteen frames since the change; the 0.2 s fade-in takes twelve, plus one
            // because actions first step a frame after the call.
            step(4);
            EXPECT_EQ(w->getNumberOfRunningActions(), 0u);
            EXPECT_EQ(w->getOpacity(), 255);
        }
    }
}

TEST_F(FrontLayerTest, SkinsAboveSixChangeNothing) {
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(9);
    EXPECT_EQ(layer->getSkin(), 0);
    EXPECT_EQ(layer->getChildrenCount(), 0u);

    layer->replaceSkin(2);
    // Three seconds outlast the name label, so a label found after the next call could come only
    // from that call.
    step(3 * kFramesPerSecond);
    engine::Node* snow = weather(layer);
    ASSERT_NE(snow, nullptr);
    layer->replaceSkin(7);
    // The same pointer shows that the stream was left running, not rebuilt.
    EXPECT_EQ(weather(layer), snow);
    EXPECT_EQ(oldWeather(layer), nullptr);
    EXPECT_EQ(nameLabel(layer), nullptr);
}

TEST_F(FrontLayerTest, OldWeatherKeepsMovingThroughItsFadeThenGoes) {
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(4);
    // Five frames are enough for the stream to hold a spark to follow.
    step(5);
    auto* sparks = dynamic_cast<SparkLayer*>(weather(layer));
    ASSERT_NE(sparks, nullptr);
    ASSERT_FALSE(sparks->getSprites().empty());
    // The layer lets go of the stream when its fade ends; this reference keeps it readable for the
    // checks after the loop.
    sparks->retain();
    // The last sprite in the list has the longest way still to go, so it does not leave the stream
    // while it is being measured.
    engine::Sprite* newest = sparks->getSprites().back();

    // Skin 5 has no weather, which leaves the retired stream as the only one.
    layer->replaceSkin(5);
    EXPECT_EQ(weather(layer), nullptr);
    ASSERT_EQ(oldWeather(layer), sparks);
    EXPECT_EQ(sparks->getLocalZOrder(), 1);
    EXPECT_TRUE(sparks->isCascadeOpacityEnabled());

    int framesAlive = 0;
    uint8_t lastOpacity = 255;
    // The cap of 30 frames ends the loop even if the stream is never removed; the count check
    // below then fails.
    while (sparks->getParent() && framesAlive < 30) {
        const float y = newest->getPositionY();
        step();
        ++framesAlive;
        // In the frame that removes the stream the spark need not have moved, so that frame is
        // counted but not measured.
        if (!sparks->getParent())
            break;
        // Sparks rise 300 points a second, which is 5 points a frame, and must keep that speed
        // while fading.
        EXPECT_NEAR(newest->getPositionY() - y, 300.f / kFramesPerSecond, 1e-3f) << "frame " << framesAlive;
        EXPECT_LE(sparks->getOpacity(), lastOpacity);
        lastOpacity = sparks->getOpacity();
    }
    // 0.1 s is six frames; the removal comes in the step that ends the fade.
    EXPECT_GE(framesAlive, 6);
    // The seventh frame allows for the first step of an action coming a frame after the call.
    EXPECT_LE(framesAlive, 7);
    EXPECT_EQ(sparks->getParent(), nullptr);
    EXPECT_EQ(oldWeather(layer), nullptr);
    sparks->release();
}

TEST_F(FrontLayerTest, SameSkinTwiceLaysOutANewStream) {
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(2);
    engine::Node* first = weather(layer);
    ASSERT_NE(first, nullptr);
    layer->replaceSkin(2);
    engine::Node* second = weather(layer);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // No frame has passed since the second call, so the first stream is still present and only its
    // tag has changed.
    EXPECT_EQ(oldWeather(layer), first);
    EXPECT_NE(nameLabel(layer), nullptr);
}

TEST_F(FrontLayerTest, WeatherFreezesWhileTheLayerIsOffTheScene) {
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(2);
    const std::vector<engine::RefPtr<engine::Sprite>>* flakes = streamSprites(weather(layer));
    ASSERT_NE(flakes, nullptr);
    ASSERT_FALSE(flakes->empty());
    engine::Sprite* flake = flakes->back();
    float y = flake->getPositionY();
    step(10);
    // Snow falls 100 points a second: ten frames make 1000 / 60, about 16.67 points. The tolerance
    // covers the rounding of ten float additions.
    EXPECT_NEAR(flake->getPositionY(), y - 10 * 100.f / kFramesPerSecond, 1e-2f);

    // The parent may hold the only reference, so the layer is kept alive by hand until the scene
    // has it again.
    layer->retain();
    // Passing false keeps the scheduled updates and actions, which only pause; with true the
    // flakes would not move again after the layer is added back.
    layer->removeFromParentAndCleanup(false);
    y = flake->getPositionY();
    step(10);
    // Compared exactly, since a frozen flake must not move at all.
    EXPECT_EQ(flake->getPositionY(), y);

    scene_->addChild(layer, 3, 3);
    layer->release();
    step(10);
    EXPECT_LT(flake->getPositionY(), y);
}

struct NameCase {
    const char* language;
    int skin;
    const char* text;
};

class FrontLayerNameTest : public FrontLayerTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(FrontLayerNameTest, ShowsTheWorldNameForOneSecondAfterOneSecond) {
    const NameCase& c = GetParam();
    // Set before the skin changes, because the label takes its text during replaceSkin.
    ASSERT_TRUE(engine::Device::setLanguageOverride(c.language));
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(c.skin);
    engine::Label* label = nameLabel(layer);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.text);
    EXPECT_EQ(label->getFontFile(), "main_font.ttf");
    EXPECT_EQ(label->getTTFFontSize(), 24.f);
    EXPECT_EQ(label->getColor(), engine::Color3B::WHITE);
    // Centred, three quarters of the way up: (160, 360).
    EXPECT_EQ(label->getPosition(), engine::Vec2(W / 2, H * 0.75f));
    EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    // Zero dimensions mean no fixed text box, so the label is as large as its text.
    EXPECT_EQ(label->getDimensions(), engine::Size(0, 0));
    EXPECT_EQ(label->getHorizontalAlignment(), engine::TextHAlignment::LEFT);
    EXPECT_EQ(label->getVerticalAlignment(), engine::TextVAlignment::TOP);
    EXPECT_EQ(label->getLocalZOrder(), 3);
    // The label exists from the call on but stays invisible through its first second.
    EXPECT_EQ(label->getOpacity(), 0);

    // Called between frames, its actions first step a frame later: the counts below are one frame long.
    step(kFramesPerSecond + 1);  // 1.0 s
    EXPECT_EQ(label->getOpacity(), 0);
    step(9);  // 1.15 s
    // 204 is 80 percent of 255: the label fades in to that level, not to full opacity. This is
    // frame 70.
    EXPECT_EQ(label->getOpacity(), 204);
    step(42);  // 1.85 s
    EXPECT_EQ(label->getOpacity(), 204);
    step(6);  // 1.95 s
    // Frame 118 lies inside the fade-out, so only a range is checked, not an exact value.
    EXPECT_GT(label->getOpacity(), 0);
    EXPECT_LT(label->getOpacity(), 204);
    step(4);  // 2.0 s and a frame
    // By frame 122 the label has also removed itself from the layer.
    EXPECT_EQ(nameLabel(layer), nullptr);
}

// Japanese gets the name in its own script; French stands for a language without names of its own
// and gets the Latin-letter text.
INSTANTIATE_TEST_SUITE_P(Languages, FrontLayerNameTest,
                         ::testing::Values(NameCase{"ja", 5, "辺獄"}, NameCase{"en", 5, "LIMBO"},
                                           NameCase{"ja", 1, "深海"}, NameCase{"fr", 1, "DEAP SEA"},
                                           NameCase{"en", 6, "CHROMA"}, NameCase{"ja", 0, ""}));

TEST_F(FrontLayerTest, SecondChangeWithinASecondRestartsTheName) {
    ASSERT_TRUE(engine::Device::setLanguageOverride("en"));
    FrontLayer* layer = run();
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(1);
    engine::Label* first = nameLabel(layer);
    ASSERT_NE(first, nullptr);
    // Keeps the first label readable after the layer has dropped it.
    first->retain();
    step(kFramesPerSecond / 2);

    // Comes at half a second, while the first label is still waiting to appear.
    layer->replaceSkin(2);
    engine::Label* second = nameLabel(layer);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->getParent(), nullptr);
    // A label removed with its actions still running could go on with its timed sequence; none may
    // be left.
    EXPECT_EQ(first->getNumberOfRunningActions(), 0u);
    first->release();
    EXPECT_EQ(second->getString(), "SNOW");
    EXPECT_EQ(layer->getChildrenCount(), 3u);  // old and new weather, one label

    // The first label would be shown by now; the second waits its own second (counted from the frame after
    // the call).
    step(kFramesPerSecond + 1);
    EXPECT_EQ(second->getOpacity(), 0);
    step(9);
    // Seventy frames after the second call, the same point at which a label started alone reaches
    // 204.
    EXPECT_EQ(second->getOpacity(), 204);
}

// Ten minutes of each stream through the front layer: the count settles and never outgrows what the spawn
// rate and the crossing time allow.
struct BoundCase {
    int skin;
    size_t hardCap;       // every column of every row in flight
    double expectedMean;  // spawn rate times crossing time
};

TEST_F(FrontLayerTest, LiveSpritesStayBoundedOverTenMinutes) {
    const BoundCase cases[] = {
        {1, 30, 2.4 * 1.75},
        {2, 112, 7.0 * 5.0},
        {3, 112, 25.6 * 1.25},
        {4, 40, 4.0 * 1.7},
    };
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "skin " << c.skin);
        FrontLayer* layer = run();
        ASSERT_NE(layer, nullptr);
        // The stream starts empty or nearly so, which is why the mean is taken from the last
        // minute and not from the start.
        layer->replaceSkin(c.skin);
        engine::Node* stream = weather(layer);
        const std::vector<engine::RefPtr<engine::Sprite>>* sprites = streamSprites(stream);
        ASSERT_NE(sprites, nullptr);

        // 36000 frames, of which the last 3600 enter the mean.
        constexpr int kFrames = 10 * 60 * kFramesPerSecond;
        constexpr int kLastMinute = 60 * kFramesPerSecond;
        size_t most = 0;
        double sum = 0.0;
        for (int f = 0; f < kFrames; ++f) {
            step();
            // The peak is taken over the whole run, so the hard cap also covers the time before
            // the count settles.
            most = std::max(most, sprites->size());
            if (f >= kFrames - kLastMinute)
                sum += static_cast<double>(sprites->size());
        }
        EXPECT_LE(most, c.hardCap);
        const double mean = sum / kLastMinute;
        // The margins are wide because spawning varies. For skin 2 the expected mean is 7.0 * 5.0
        // = 35, so anything between 17.5 and 52.5 passes.
        EXPECT_GT(mean, 0.5 * c.expectedMean);
        EXPECT_LT(mean, 1.5 * c.expectedMean);
        // Every child of the stream is listed: nothing dropped from the list lingers on screen.
        EXPECT_EQ(stream->getChildrenCount(), sprites->size());
    }
}

}  // namespace
