/*
 * Runs the backdrop through skins 0 to 6 and checks what it shows: colours, opacities, draw order,
 * the effect child and changes over time. A test usually puts a layer into a running scene with
 * run(), changes world with replaceSkin(), lets frames pass with step() or seconds(), and then
 * looks the parts up by tag, because a change of skin may replace or remove the effect child. Skin
 * colours are checked against SkinTable, for layers created in a skin and for layers changed into
 * it. The last test renders the layer in software and compares pixels with its parts drawn one by
 * one.
 */
#include "Game/Layers/BackLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <vector>

#include "Game/Layers/SkinTable.h"
#include "Game/Layers/ThunderLayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/platform/NullRenderer.h"
#include "engine/platform/SdlRenderer.h"
#include "tests/support/GameFixture.h"

namespace {

// Sizes are in points, not pixels: the rendering test at the end draws these 320 × 480 points on a
// 640 × 960 surface, two pixels to a point.
constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kFramesPerSecond = 60;

using engine::Color3B;

::testing::AssertionResult near(const Color3B& actual, const Color3B& expected, int tolerance = 0) {
    // The channels are compared one by one: with a tolerance of 1, (185, 190, 108) still matches
    // (184, 191, 108), but a single channel off by 2 is enough to fail.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the message show numbers; a byte-sized channel would otherwise be streamed as
    // a character.
    return ::testing::AssertionFailure()
           << "(" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << ") instead of ("
           << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

class BackLayerTest : public testing_support::GameFixture {
protected:
    // A back layer in a running scene, as the game scene holds it.
    BackLayer* run(int skin, bool invertGround) {
        engine::Scene* scene = engine::Scene::create();
        BackLayer* layer = BackLayer::create(skin, invertGround);
        EXPECT_NE(layer, nullptr);
        // ASSERT macros need a void function, so a failed creation is reported by EXPECT and
        // handed on as null. Each caller asserts on the result before using it.
        if (!layer)
            return nullptr;
        scene->addChild(layer, 1, 1);
        runScene(scene);
        return layer;
    }
    // Adding 0.5 before the cast rounds to the nearest whole frame, so a product that falls just
    // short of a whole number through float error doesn't lose a frame: 25 s gives 1500 frames.
    void seconds(float s) { step(static_cast<int>(s * kFramesPerSecond + 0.5f)); }

    static engine::Node* ground(BackLayer* l) { return l->getChildByTag(BackLayer::kTagGround); }
    // Looked up on each call and not cached, as replaceSkin() may swap this child. A null result
    // is how the tests tell that a skin has no effect.
    static engine::Node* effect(BackLayer* l) { return l->getChildByTag(BackLayer::kTagEffect); }
    static engine::Node* top(BackLayer* l) { return l->getChildByTag(BackLayer::kTagTopShade); }
    static engine::Node* bottom(BackLayer* l) { return l->getChildByTag(BackLayer::kTagBottomShade); }

    // Ground and shades as the table gives them for a skin; the shades of the inverted ground stay at skin 0.
    static void expectColours(BackLayer* layer, int skin, bool invertGround) {
        SCOPED_TRACE(testing::Message() << "skin " << skin << (invertGround ? ", inverted" : ""));
        const SkinTable::Skin& row = SkinTable::skin(skin);
        // This describes a layer after replaceSkin(), not after create(): an inverted layer
        // created in skin 4 has that row's shades, but one changed from 0 into 4 must still have
        // those of row 0.
        const SkinTable::Skin& shades = invertGround ? SkinTable::skin(0) : row;
        // A failed ASSERT leaves just this helper, not the calling test. It's here to keep the
        // lines below from following a null part.
        ASSERT_NE(ground(layer), nullptr);
        ASSERT_NE(top(layer), nullptr);
        ASSERT_NE(bottom(layer), nullptr);
        EXPECT_TRUE(near(ground(layer)->getColor(), invertGround ? row.mainColor : row.subColor));
        EXPECT_EQ(ground(layer)->getOpacity(), 255);
        EXPECT_TRUE(near(top(layer)->getColor(), shades.topShadeColor));
        EXPECT_EQ(top(layer)->getOpacity(), shades.topShadeOpacity);
        EXPECT_TRUE(near(bottom(layer)->getColor(), shades.bottomShadeColor));
        EXPECT_EQ(bottom(layer)->getOpacity(), shades.bottomShadeOpacity);
    }
};

// Skin 0 has no effect child, so the three children are the ground and two shades. Their z-orders
// 1, 3 and 4 leave 2 free, which is where the lightning and the limbo picture go in later tests:
// over the ground but under both shades.
TEST_F(BackLayerTest, PartsFillTheScreenBehindTheShades) {
    BackLayer* layer = run(0, false);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->getChildrenCount(), 3u);
    EXPECT_EQ(effect(layer), nullptr);

    EXPECT_EQ(ground(layer)->getContentSize(), engine::Size(W, H));
    EXPECT_EQ(ground(layer)->getLocalZOrder(), 1);

    const engine::Rect topBox = top(layer)->getBoundingBox();
    EXPECT_FLOAT_EQ(topBox.getMidX(), W / 2);
    EXPECT_FLOAT_EQ(topBox.getMaxY(), H);
    EXPECT_EQ(top(layer)->getLocalZOrder(), 3);
    EXPECT_FALSE(static_cast<engine::Sprite*>(top(layer))->isFlippedY());

    const engine::Rect bottomBox = bottom(layer)->getBoundingBox();
    EXPECT_FLOAT_EQ(bottomBox.getMidX(), W / 2);
    EXPECT_FLOAT_EQ(bottomBox.getMinY(), 0.f);
    EXPECT_EQ(bottom(layer)->getLocalZOrder(), 4);
    EXPECT_TRUE(static_cast<engine::Sprite*>(bottom(layer))->isFlippedY());
    // The shades keep the picture's own size.
    EXPECT_EQ(top(layer)->getScaleX(), 1.f);
    EXPECT_EQ(bottom(layer)->getScaleY(), 1.f);
}

// Covers both ways into a skin, create() and replaceSkin(), because they differ in the shades of
// the inverted ground. These layers aren't put into a scene and no frame is stepped, so skin 6 is
// compared at its starting colours, before its cycles can move them.
TEST_F(BackLayerTest, EverySkinColoursGroundAndShadesFromTheTable) {
    for (bool invert : {false, true}) {
        for (int skin = 0; skin < SkinTable::kSkinCount; ++skin) {
            // Made in that skin, and changed into it from skin 0.
            BackLayer* made = BackLayer::create(skin, invert);
            ASSERT_NE(made, nullptr);
            SCOPED_TRACE("created");
            const SkinTable::Skin& row = SkinTable::skin(skin);
            EXPECT_TRUE(near(ground(made)->getColor(), invert ? row.mainColor : row.subColor));
            // At creation the shades take the skin whatever the ground does.
            EXPECT_TRUE(near(top(made)->getColor(), row.topShadeColor));
            EXPECT_EQ(top(made)->getOpacity(), row.topShadeOpacity);
            EXPECT_TRUE(near(bottom(made)->getColor(), row.bottomShadeColor));
            EXPECT_EQ(bottom(made)->getOpacity(), row.bottomShadeOpacity);

            BackLayer* changed = BackLayer::create(0, invert);
            ASSERT_NE(changed, nullptr);
            changed->replaceSkin(skin);
            EXPECT_EQ(changed->getSkin(), skin);
            expectColours(changed, skin, invert);
        }
    }
}

TEST_F(BackLayerTest, InvertedGroundStartsBlackWithInvisibleShades) {
    BackLayer* layer = run(0, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(near(ground(layer)->getColor(), Color3B(0, 0, 0)));
    // Goes through each world and then back to 1, so the shades are also checked after the chroma
    // skin, whose cycles tint them when the ground isn't inverted. The action count would reveal a
    // cycle started on the top shade even while its opacity hides it.
    for (int skin : {1, 2, 3, 4, 5, 6, 1}) {
        layer->replaceSkin(skin);
        step();
        EXPECT_EQ(top(layer)->getOpacity(), 0) << skin;
        EXPECT_EQ(bottom(layer)->getOpacity(), 0) << skin;
        EXPECT_EQ(top(layer)->getNumberOfRunningActions(), 0u) << skin;
    }
}

TEST_F(BackLayerTest, SkinsAboveSixAreIgnored) {
    BackLayer* layer = run(0, false);
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(3);
    // Kept to compare by address. A skin out of range has to be turned away before the old effect
    // is touched, or the lightning could be lost or swapped for a fresh one while getSkin() still
    // said 3.
    engine::Node* thunder = effect(layer);
    ASSERT_NE(thunder, nullptr);
    for (int skin : {7, 8, 100}) {
        layer->replaceSkin(skin);
        EXPECT_EQ(layer->getSkin(), 3);
        EXPECT_EQ(effect(layer), thunder);
        expectColours(layer, 3, false);
    }
}

TEST_F(BackLayerTest, StormBringsLightningAndTheNextWorldTakesItAway) {
    BackLayer* layer = run(0, false);
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(3);
    auto* thunder = dynamic_cast<ThunderLayer*>(effect(layer));
    ASSERT_NE(thunder, nullptr);
    EXPECT_EQ(thunder->getLocalZOrder(), 2);
    step();
    EXPECT_TRUE(thunder->isRunning());

    // The same skin again swaps in a fresh one: one effect child, never two.
    layer->replaceSkin(3);
    EXPECT_NE(effect(layer), nullptr);
    // Three parts and one effect. If the old lightning stayed when the new one was added, the
    // count would be 5, which a lookup by tag alone couldn't show.
    EXPECT_EQ(layer->getChildrenCount(), 4u);

    layer->replaceSkin(4);
    EXPECT_EQ(effect(layer), nullptr);
    EXPECT_EQ(layer->getChildrenCount(), 3u);
}

TEST_F(BackLayerTest, AStormShorterThanFifteenSecondsNeverFlashes) {
    BackLayer* layer = run(0, false);
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(3);
    auto* thunder = dynamic_cast<ThunderLayer*>(effect(layer));
    ASSERT_NE(thunder, nullptr);
    // replaceSkin(4) takes the lightning off its parent, which may drop the last reference to it.
    // This extra one keeps the layer, its bolt and its flash readable for the checks after that,
    // and the release() at the end balances it.
    thunder->retain();
    engine::Node* bolt = thunder->getChildByTag(ThunderLayer::kTagLightning);
    engine::Node* flash = thunder->getChildByTag(ThunderLayer::kTagFlash);
    ASSERT_NE(bolt, nullptr);
    ASSERT_NE(flash, nullptr);
    // Stops two frames short of 15 s, after 898 of 900, so the check doesn't hang on the exact
    // frame in which a flash may first begin. Looking in every frame catches a short flash that a
    // single check at the end would miss.
    for (int f = 0; f < 15 * kFramesPerSecond - 2; ++f) {
        step();
        ASSERT_EQ(flash->getOpacity(), 0) << "frame " << f;
        ASSERT_EQ(bolt->getOpacity(), 0) << "frame " << f;
    }
    layer->replaceSkin(4);
    EXPECT_EQ(thunder->getParent(), nullptr);
    // These 20 s reach well past the 15 s mark, so a timer still alive in the detached layer would
    // have had time to show itself.
    seconds(20.f);
    EXPECT_EQ(flash->getOpacity(), 0);
    EXPECT_EQ(bolt->getOpacity(), 0);
    thunder->release();
}

TEST_F(BackLayerTest, LimboPictureFadesInOverFiftySecondsAndGoesWithChroma) {
    for (bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "plain");
        BackLayer* layer = run(0, invert);
        ASSERT_NE(layer, nullptr);
        layer->replaceSkin(5);
        engine::Node* horror = effect(layer);
        ASSERT_NE(dynamic_cast<engine::Sprite*>(horror), nullptr);
        EXPECT_EQ(horror->getPosition(), engine::Vec2(W / 2, H / 2));
        EXPECT_EQ(horror->getLocalZOrder(), 2);
        EXPECT_EQ(horror->getOpacity(), 0);

        // The fade is linear: after half of its 50 s the opacity is 255 / 2 = 127.5, hence 127
        // give or take 1, and after the other half it must be exactly 255.
        seconds(25.f);
        EXPECT_NEAR(horror->getOpacity(), 127, 1);
        seconds(25.f);
        EXPECT_EQ(horror->getOpacity(), 255);

        // Entering limbo again starts the picture from nothing.
        layer->replaceSkin(5);
        // No frame passes between replaceSkin() and this check. The old picture stood at 255, so
        // an opacity of 0 means that the fade really began again.
        ASSERT_NE(effect(layer), nullptr);
        EXPECT_EQ(effect(layer)->getOpacity(), 0);

        layer->replaceSkin(6);
        EXPECT_EQ(effect(layer), nullptr);
    }
}

// The colours expected this many seconds after the chroma skin was set. Times count from that
// moment, not from the row before.
struct ChromaCase {
    float atSeconds;
    Color3B ground, top, bottom;
};

// The ground and both shades go through three colours each, 20 s a step, and so repeat after 60 s.
// The top shade shares the ground's index and the bottom one is a step ahead: at 40 s ground and
// top are at 2, while the bottom has wrapped round to 0.
TEST_F(BackLayerTest, ChromaCyclesStepEveryTwentySecondsOneStepApart) {
    const auto& sub = SkinTable::kChromaSubColors;
    const auto& shade = SkinTable::kChromaShadeColors;
    const ChromaCase cases[] = {
        {0.f, sub[0], shade[0], shade[1]},  {20.f, sub[1], shade[1], shade[2]},
        {40.f, sub[2], shade[2], shade[0]}, {60.f, sub[0], shade[0], shade[1]},
        {80.f, sub[1], shade[1], shade[2]},
    };
    BackLayer* layer = run(0, false);
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(6);
    float now = 0.f;
    for (const ChromaCase& c : cases) {
        // Steps just the time since the last row: from 20 to 40 that is 20 s, or 1200 frames. The
        // first row is checked with no frame passed.
        seconds(c.atSeconds - now);
        now = c.atSeconds;
        SCOPED_TRACE(testing::Message() << "at " << now << " s");
        EXPECT_TRUE(near(ground(layer)->getColor(), c.ground, 1));
        EXPECT_TRUE(near(top(layer)->getColor(), c.top, 1));
        EXPECT_TRUE(near(bottom(layer)->getColor(), c.bottom, 1));
    }
    // Halfway through a step the tint is halfway between its two colours.
    seconds(10.f);
    // This is 90 s in, with half of the step from kChromaSubColors[1] to kChromaSubColors[2] done.
    EXPECT_TRUE(near(ground(layer)->getColor(), Color3B(184, 191, 108), 1));

    // Leaving the chroma world stops every cycle at once.
    layer->replaceSkin(1);
    expectColours(layer, 1, false);
    // Longer than a whole 20 s step, so a tint still running on the ground or a shade would have
    // pulled its colour away from row 1.
    seconds(30.f);
    expectColours(layer, 1, false);
    EXPECT_EQ(ground(layer)->getNumberOfRunningActions(), 0u);
}

TEST_F(BackLayerTest, InvertedGroundCyclesFromWhite) {
    BackLayer* layer = run(0, true);
    ASSERT_NE(layer, nullptr);
    layer->replaceSkin(6);
    // The inverted ground starts from its row's main colour and not from the cycle's first one,
    // then joins the cycle: the first step leads from white to kChromaSubColors[1]. Its shades
    // take no part.
    EXPECT_TRUE(near(ground(layer)->getColor(), Color3B(255, 255, 255)));
    seconds(20.f);
    EXPECT_TRUE(near(ground(layer)->getColor(), SkinTable::kChromaSubColors[1], 1));
    EXPECT_EQ(top(layer)->getOpacity(), 0);
    EXPECT_EQ(top(layer)->getNumberOfRunningActions(), 0u);
}

// Drawn, the ground and its shades are one opaque mesh, one batch; it looks as the three parts drawn one
// over the other look, in every skin, inverted or not, and covers the frame whatever the clear colour.
TEST_F(BackLayerTest, DrawnAsOneMeshItLooksLikeItsPartsOneOverTheOther) {
    // Draws one frame and samples every row at the left edge, the middle and the right edge. The
    // colours come back row by row, three to a row, which is why index i below is sample i % 3 of
    // row i / 3.
    auto frameOf = [](const std::function<void(engine::Renderer&)>& draw, engine::SdlRenderer& renderer,
                      const engine::Color4B& clear) {
        renderer.beginFrame(engine::Director::getInstance()->getVisibleSize(), clear);
        draw(renderer);
        renderer.endFrame();
        const SDL_Surface* s = renderer.getSurface();
        std::vector<Color3B> column;
        for (int y = 0; y < s->h; ++y) {
            for (int x : {0, s->w / 2, s->w - 1}) {
                // The pitch is a row's length in bytes and may be longer than the visible pixels
                // need, so a row is found by pitch / 4, with four bytes to a pixel, and not by the
                // width.
                const Uint32 p = static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
                Uint8 r, g, b;
                SDL_GetRGB(p, s->format, &r, &g, &b);
                column.push_back(Color3B(r, g, b));
            }
        }
        return column;
    };
    for (const bool inverted : {false, true}) {
        for (int skin = 0; skin <= 6; ++skin) {
            SCOPED_TRACE(testing::Message() << "skin " << skin << (inverted ? ", inverted" : ""));
            BackLayer* layer = run(0, inverted);
            ASSERT_NE(layer, nullptr);
            layer->replaceSkin(skin);
            auto renderer = engine::SdlRenderer::createSoftware(640, 960);
            ASSERT_NE(renderer, nullptr);
            // Both pictures start from the same magenta. A pixel that the mesh alone left bare
            // would keep it and stand out against the parts drawn there.
            const auto whole = frameOf(
                [&](engine::Renderer& r) {
                    layer->visit(r, engine::AffineTransform::identity(), 255, Color3B::WHITE);
                },
                *renderer, engine::Color4B(255, 0, 255, 255));
            const auto parts = frameOf(
                [&](engine::Renderer& r) {
                    // The children are visited by hand in z-order, 1 to 4, which leaves out the
                    // layer's own drawing. That skips the layer's transform too, so it has to be
                    // passed in as the parent's.
                    for (engine::Node* part : {ground(layer), effect(layer), top(layer), bottom(layer)}) {
                        if (part)
                            part->visit(r, layer->getNodeToParentTransform(), 255, Color3B::WHITE);
                    }
                },
                *renderer, engine::Color4B(255, 0, 255, 255));
            ASSERT_EQ(whole.size(), parts.size());
            // A tolerance of 2 leaves room for rounding: colours mixed in one mesh needn't round
            // as several blends one after another do.
            for (size_t i = 0; i < whole.size(); ++i)
                ASSERT_TRUE(near(whole[i], parts[i], 2)) << "pixel " << i % 3 << " of row " << i / 3;
            engine::NullRenderer counter;
            layer->visit(counter, engine::AffineTransform::identity(), 255, Color3B::WHITE);
            // One batch is asked for just where there is no effect child. Skins 3 and 5 put one
            // between the ground and the shades, so they aren't counted.
            if (!effect(layer)) {
                EXPECT_EQ(counter.getBatchCount(), 1);
            }
        }
    }
}

}  // namespace
