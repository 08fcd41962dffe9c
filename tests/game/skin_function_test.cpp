/*
 * Checks colour arithmetic and table lookups against exact channel values. Conversion and
 * darkening are called as plain functions on tabulated inputs, and a shared comparison prints both
 * colours when they differ. The animation case instead steps its own action manager by hand and
 * reads the tint off a node, so it needs the frame number to rise before each update.
 */
#include "Game/Layers/SkinFunction.h"

#include <gtest/gtest.h>

#include "Game/Layers/SkinTable.h"
#include "engine/ActionManager.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace {

using engine::Color3B;

::testing::AssertionResult sameColor(const Color3B& a, const Color3B& b) {
    if (a == b)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << int(a.r) << ", " << int(a.g) << ", " << int(a.b) << ") vs (" << int(b.r) << ", "
           << int(b.g) << ", " << int(b.b) << ")";
}

TEST(SkinFunction, HsvConversionTruncates) {
    // Fractions are cut, not rounded: hue 30 gives green 255 × 0.5 = 127.5, stored as 127, and
    // value 50 gives red 127. Hue 360 still comes out as red, but 361 and even 720 with saturation
    // 0 yield black.
    const struct {
        int h, s, v;
        Color3B expected;
    } cases[] = {
        {0, 100, 100, {255, 0, 0}},    {30, 100, 100, {255, 127, 0}},  {60, 100, 100, {255, 255, 0}},
        {90, 100, 100, {127, 255, 0}}, {120, 100, 100, {0, 255, 0}},   {180, 100, 100, {0, 255, 255}},
        {240, 100, 100, {0, 0, 255}},  {300, 100, 100, {255, 0, 255}}, {330, 100, 100, {255, 0, 127}},
        {360, 100, 100, {255, 0, 0}},  {361, 100, 100, {0, 0, 0}},     {720, 0, 100, {0, 0, 0}},
        {0, 100, 50, {127, 0, 0}},     {200, 0, 100, {255, 255, 255}}, {0, 0, 0, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(sameColor(SkinFunction::createColorWithHSV(c.h, c.s, c.v), c.expected))
            << "h=" << c.h << " s=" << c.s << " v=" << c.v;
    }
}

TEST(SkinFunction, ZeroSaturationIsWhiteForEveryHue) {
    for (int h = 0; h <= 360; ++h) {
        EXPECT_TRUE(sameColor(SkinFunction::createColorWithHSV(h, 0, 100), Color3B(255, 255, 255))) << h;
    }
}

TEST(SkinFunction, DarkColorTakesFiftyOffEachChannel) {
    // A channel below 50 stops at 0 instead of wrapping round: 49 becomes 0, while 51 becomes 1.
    const struct {
        Color3B in, out;
    } cases[] = {
        {{50, 51, 255}, {0, 1, 205}},
        {{0, 49, 100}, {0, 0, 50}},
        {{255, 255, 255}, {205, 205, 205}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(sameColor(SkinFunction::createDarkColor(c.in), c.out));
}

TEST(SkinFunction, RainbowTintsThroughTwelveColoursAndLoops) {
    engine::Director::getInstance()->reset();
    engine::ActionManager manager;
    engine::Node* node = engine::Node::create();
    // This reference keeps the node alive until the release at the end, which comes after the
    // manager has dropped its action.
    node->retain();
    const Color3B expected[] = {{255, 0, 0}, {255, 127, 0}, {255, 255, 0}, {127, 255, 0},
                                {0, 255, 0}, {0, 255, 127}, {0, 255, 255}, {0, 127, 255},
                                {0, 0, 255}, {127, 0, 255}, {255, 0, 255}, {255, 0, 127}};
    uint64_t frame = 1;
    manager.setCurrentFrame(frame++);
    manager.addAction(SkinFunction::createRainbowAnimation(), node, false);
    // Two laps: each tint lasts 0.1 s, six frames.
    for (int lap = 0; lap < 2; ++lap) {
        // Twelve tints of six frames make a lap of 72 frames, or 1.2 s. The colour is read only
        // after the sixth frame, when the tint has arrived; the second lap shows that the last
        // colour leads back to the first.
        for (const Color3B& target : expected) {
            for (int f = 0; f < 6; ++f) {
                manager.setCurrentFrame(frame++);
                manager.update(1.f / 60.f);
            }
            EXPECT_TRUE(sameColor(node->getColor(), target)) << "lap " << lap;
        }
    }
    manager.removeAll();
    node->release();
    engine::AutoreleasePool::getInstance().drain();
}

TEST(SkinTable, ChromaCyclesStartFromTheColoursOfSkinSix) {
    EXPECT_EQ(SkinTable::kChromaSubColors[0], SkinTable::skin(6).subColor);
    EXPECT_EQ(SkinTable::kChromaShadeColors[0], SkinTable::skin(6).topShadeColor);
    EXPECT_EQ(SkinTable::kChromaShadeColors[1], SkinTable::skin(6).bottomShadeColor);
    EXPECT_STREQ(SkinTable::skin(0).nameJa, "");
    EXPECT_STREQ(SkinTable::skin(0).nameEn, "");
    EXPECT_STREQ(SkinTable::skin(1).nameEn, "DEAP SEA");
}

TEST(SkinTable, IndicesOutsideTheTableReadSkinZero) {
    // Index 7 is one past skin 6 and -1 lies before the table; both fall back to entry 0.
    EXPECT_EQ(SkinTable::skin(7).mainColor, SkinTable::skin(0).mainColor);
    EXPECT_EQ(SkinTable::skin(-1).goalColor, SkinTable::skin(0).goalColor);
}

}  // namespace
