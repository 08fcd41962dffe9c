// Progress timers drawn by the software renderer and sampled: bars from every side and sweeps.
#include "engine/ProgressTimer.h"

#include <gtest/gtest.h>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/platform/NullRenderer.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::ProgressTimer;
using engine::Sprite;
using engine::Vec2;
using render_test::BLUE;
using render_test::Color4B;
using render_test::WHITE;

// What a white picture becomes once it is tinted black.
constexpr Color4B kBlack{0, 0, 0, 255};

struct Probe {
    // In points with y upwards, so a negative dy lies below the centre.
    float dx, dy;  // from the timer's centre
    bool filled;
};

// The size is in pixels, and the sprite comes out at half of it in points: 80 x 40 gives 40 x 20.
// The surface is only needed until the texture has been made from it.
Sprite* solidSprite(int widthPx, int heightPx, const Color4B& color) {
    render_test::SurfacePtr picture = render_test::makePicture(widthPx, heightPx, color);
    return Sprite::createWithTexture(engine::Texture2D::createWithSurface(picture.get()));
}

// Turns each offset into a frame position by adding (160, 240), so a timer has to be placed
// exactly there before it is drawn.
void expectProbes(const render_test::SoftwareFrame& frame, const std::vector<Probe>& probes,
                  const Color4B& fill, const char* name) {
    for (const Probe& p : probes) {
        const Color4B seen = frame.at(160 + p.dx, 240 + p.dy);
        // An unfilled spot shows the white background, so a white fill could not be told apart
        // from no fill.
        const Color4B expected = p.filled ? fill : WHITE;
        EXPECT_TRUE(render_test::near(seen, expected))
            << name << " at (" << p.dx << ", " << p.dy << "): saw " << render_test::describe(seen);
    }
}

class ProgressTimerTest : public ::testing::Test {
protected:
    // Objects from create() belong to the pool unless something retains them. Draining here,
    // before the fixture's members are destroyed, lets them go while the frame's renderer still
    // exists.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
    render_test::SoftwareFrame frame;
};

TEST_F(ProgressTimerTest, BarsGrowFromTheirMidpoint) {
    // A 40 x 20 point bar centred at (160, 240).
    const struct {
        const char* name;
        // The midpoint is a fraction of the bar's size, (0, 0) being the bottom left, and marks
        // where growth starts. The rate picks the axes that grow; an axis with rate 0 stays at
        // full extent. With both rates 1, 50 % covers 20 x 10 points, from (-20, -10) to (0, 0)
        // about the centre, so (-15, -7) is filled while (5, -7) and (-15, 5) are not.
        Vec2 midpoint, rate;
        float percentage;
        // Placed close to the expected edge where that matters. A quarter from the left fills 10
        // of 40 points, dx from -20 to -10, so -15 is filled and -5 is not. From the middle, half
        // fills dx from -10 to 10, so 8 is filled and 15 is not.
        std::vector<Probe> probes;
    } cases[] = {
        {"from the left at half",
         {0, 0.5f},
         {1, 0},
         50,
         {{-15, 0, true}, {-2, 5, true}, {2, 0, false}, {15, 0, false}}},
        {"from the left, bottom midpoint",
         {0, 0},
         {1, 0},
         50,
         {{-15, -8, true}, {-15, 8, true}, {15, 0, false}}},
        {"from the left at a quarter", {0, 0}, {1, 0}, 25, {{-15, 0, true}, {-5, 0, false}, {5, 0, false}}},
        {"from the right",
         {1, 0.5f},
         {1, 0},
         50,
         {{15, 0, true}, {2, 0, true}, {-2, 0, false}, {-15, 0, false}}},
        {"from the middle",
         {0.5f, 0.5f},
         {1, 0},
         50,
         {{0, 0, true}, {8, 8, true}, {-15, 0, false}, {15, 0, false}}},
        {"from the bottom", {0.5f, 0}, {0, 1}, 50, {{-15, -3, true}, {15, -3, true}, {0, 3, false}}},
        {"both axes", {0, 0}, {1, 1}, 50, {{-15, -7, true}, {5, -7, false}, {-15, 5, false}}},
        {"full", {0, 0}, {1, 0}, 100, {{-19, -9, true}, {19, 9, true}, {0, 0, true}, {21, 0, false}}},
        {"empty", {0, 0}, {1, 0}, 0, {{-19, 0, false}, {0, 0, false}}},
        {"clamped above 100", {0, 0}, {1, 0}, 150, {{19, 0, true}}},
    };
    for (const auto& c : cases) {
        ProgressTimer* bar = ProgressTimer::create(solidSprite(80, 40, BLUE));
        ASSERT_NE(bar, nullptr);
        bar->setType(ProgressTimer::Type::BAR);
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percentage);
        bar->setPosition(160, 240);
        // The size stays that of the whole sprite whatever the percentage, even for the empty bar.
        EXPECT_EQ(bar->getContentSize(), engine::Size(40, 20));
        // Each draw starts from a clean background: the "empty" case comes straight after "full"
        // at the same place and must see white.
        frame.draw(bar);
        expectProbes(frame, c.probes, BLUE, c.name);
    }
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    // A 40 x 40 point square centred at (160, 240).
    const struct {
        const char* name;
        // A share of 360 degrees, so 12.5 is 45 degrees. The probe (3, 15) lies about 11 degrees
        // from twelve o'clock and is filled, while (15, 3) lies about 79 degrees round and is not.
        float percentage;
        bool reverse;
        // The point the sweep turns about. At (0, 0) it is the bottom-left corner, 20 points left
        // of and below the centre. Seen from there, (-15, 15) is at about 8 degrees and filled,
        // while (15, 12) is at about 48 degrees, just past the 45 swept.
        Vec2 midpoint;
        std::vector<Probe> probes;
    } cases[] = {
        {"a quarter",
         25,
         false,
         {0.5f, 0.5f},
         {{8, 8, true}, {15, 2, true}, {-8, 8, false}, {-8, -8, false}, {8, -8, false}}},
        {"an eighth", 12.5f, false, {0.5f, 0.5f}, {{3, 15, true}, {15, 3, false}, {-3, 15, false}}},
        {"a half", 50, false, {0.5f, 0.5f}, {{8, 8, true}, {8, -8, true}, {-8, 8, false}, {-8, -8, false}}},
        {"three quarters",
         75,
         false,
         {0.5f, 0.5f},
         {{8, 8, true}, {8, -8, true}, {-8, -8, true}, {-8, 8, false}}},
        {"full", 100, false, {0.5f, 0.5f}, {{-19, 19, true}, {19, -19, true}, {-19, -19, true}}},
        {"nothing", 0, false, {0.5f, 0.5f}, {{8, 8, false}, {-8, -8, false}}},
        {"a quarter anticlockwise", 25, true, {0.5f, 0.5f}, {{-8, 8, true}, {8, 8, false}, {-8, -8, false}}},
        {"centred on a corner", 12.5f, false, {0, 0}, {{-15, 15, true}, {15, -15, false}, {15, 12, false}}},
    };
    for (const auto& c : cases) {
        ProgressTimer* timer = ProgressTimer::create(solidSprite(80, 80, BLUE));
        ASSERT_NE(timer, nullptr);
        // The type is not set in this test, so this also fixes radial as the default.
        EXPECT_EQ(timer->getType(), ProgressTimer::Type::RADIAL);
        timer->setMidpoint(c.midpoint);
        // Mirrors the sweep: a quarter then covers the top left and not the top right.
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(c.percentage);
        timer->setPosition(160, 240);
        frame.draw(timer);
        expectProbes(frame, c.probes, BLUE, c.name);
    }
}

TEST_F(ProgressTimerTest, TheSpritesTintAndTheTimersOpacityBothApply) {
    Sprite* disk = solidSprite(80, 80, WHITE);
    // White multiplied by black gives black, so the tint shows only if the timer takes over the
    // sprite's colour.
    disk->setColor(engine::Color3B::BLACK);
    ProgressTimer* timer = ProgressTimer::create(disk);
    timer->setPercentage(100);
    timer->setPosition(160, 240);
    frame.draw(timer);
    expectProbes(frame, {{0, 0, true}}, kBlack, "tinted");

    // Black at 128 of 255 over white leaves 255 * 127 / 255 = 127 in each channel.
    timer->setOpacity(128);
    frame.draw(timer);
    expectProbes(frame, {{0, 0, true}}, {127, 127, 127, 255}, "half opaque");
}

TEST_F(ProgressTimerTest, ARotatedFrameFillsUpright) {
    // The quadrant picture (red top left, green top right, blue bottom left, yellow bottom right) stored
    // turned.
    render_test::SurfacePtr upright = render_test::makeQuadrants(40, 24);
    render_test::SurfacePtr turned = render_test::turnClockwise(upright.get());
    engine::Texture2D* texture = engine::Texture2D::createWithSurface(turned.get());
    // The rectangle gives the upright size, 40 x 24, although the texture holds the picture
    // turned; the last argument says so.
    engine::SpriteFrame* spriteFrame = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 40, 24), true);
    ProgressTimer* bar = ProgressTimer::create(Sprite::createWithSpriteFrame(spriteFrame));
    ASSERT_NE(bar, nullptr);
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(160, 240);
    frame.draw(bar);
    // Left of the centre both picture colours must appear, red above blue, and right of it only
    // background. Filling along the stored picture's axis would put the edge or the colours
    // elsewhere.
    EXPECT_TRUE(render_test::near(frame.at(155, 243), render_test::RED));
    EXPECT_TRUE(render_test::near(frame.at(155, 237), BLUE));
    EXPECT_TRUE(render_test::near(frame.at(165, 243), WHITE));
    EXPECT_TRUE(render_test::near(frame.at(165, 237), WHITE));
}

TEST_F(ProgressTimerTest, ReplacingTheSpriteKeepsTheSettings) {
    ProgressTimer* bar = ProgressTimer::create(solidSprite(80, 40, BLUE));
    bar->setType(ProgressTimer::Type::BAR);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(50);
    bar->setPosition(160, 240);
    // Swapped in after the settings are made, with nothing set again before drawing, so the
    // half-filled red bar proves that they were kept.
    bar->setSprite(solidSprite(80, 40, render_test::RED));
    frame.draw(bar);
    expectProbes(frame, {{-15, 0, true}, {15, 0, false}}, render_test::RED, "new sprite");
    EXPECT_FLOAT_EQ(bar->getPercentage(), 50.f);
}

TEST_F(ProgressTimerTest, ANullSpriteMakesNoTimer) {
    // Has to exist before create() runs, since the message is logged during that call.
    render_test::LogCapture log;
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
    EXPECT_NE(log.text().find("ProgressTimer"), std::string::npos);
}

TEST_F(ProgressTimerTest, ASweepIsOneBatch) {
    ProgressTimer* timer = ProgressTimer::create(solidSprite(80, 80, BLUE));
    timer->setPercentage(60);
    // Counts batches and triangles without needing a picture, which is enough here.
    engine::NullRenderer null;
    null.beginFrame({320, 480}, WHITE);
    timer->visit(null, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    null.endFrame();
    EXPECT_EQ(null.getBatchCount(), 1);
    // 216 degrees: from the top edge past the two right-hand corners to the bottom edge.
    EXPECT_EQ(null.getTriangleCount(), 3);
}

}  // namespace
