// Sprites drawn by the software renderer into a 640 x 960 frame and sampled, one case per look.
#include <gtest/gtest.h>

#include <functional>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Color3B;
using engine::Sprite;
using engine::Vec2;
using render_test::BLUE;
using render_test::Color4B;
using render_test::GREEN;
using render_test::RED;
using render_test::WHITE;
using render_test::YELLOW;

// A sample relative to the sprite's position, and the colour expected there.
struct Probe {
    // Offsets are in points with y pointing up, so (-5, 5) lies in the upper left of a centred
    // sprite.
    float dx, dy;
    Color4B color;
};

struct LookCase {
    const char* name;
    const char* frame;  // from the test atlas
    // Runs after the sprite is placed and before it is measured and drawn.
    std::function<void(Sprite*)> setUp;
    // The size in points before any node transform: the case scaled by 2 still expects 20 x 20.
    engine::Size contentSize;
    std::vector<Probe> probes;
};

class SpritePixelsTest : public ::testing::TestWithParam<LookCase> {
protected:
    // Runs once for the whole suite, so all looks share one atlas on disk. The directory is a
    // static pointer because no fixture object exists yet at this point.
    static void SetUpTestSuite() {
        dir_ = new testing_support::TempDir;
        // Atlas: the 40 x 40 quadrant picture plain, the same picture trimmed out of an 80 x 80 source, and a
        // 40 x 24 quadrant picture stored turned clockwise (so 24 x 40 in the texture).
        render_test::SurfacePtr atlas = render_test::makePicture(128, 128, render_test::CLEAR);
        render_test::SurfacePtr square = render_test::makeQuadrants(40, 40);
        render_test::SurfacePtr wide = render_test::makeQuadrants(40, 24);
        render_test::SurfacePtr turned = render_test::turnClockwise(wide.get());
        // The pieces are kept 8 pixels apart on a clear background: the first ends at 40 and the
        // next begin at 48. A wrong rectangle would thus show empty pixels or another quadrant.
        render_test::blit(square.get(), atlas.get(), 0, 0);
        render_test::blit(square.get(), atlas.get(), 0, 48);
        render_test::blit(turned.get(), atlas.get(), 48, 0);
        ASSERT_EQ(IMG_SavePNG(atlas.get(), dir_->file("atlas.png").c_str()), 0);
        // The trimmed frame is 40 x 40 pixels out of 80 x 80, so its sprite measures 40 x 40
        // points and the picture's centre is moved by (10, -10) pixels, or (5, -5) points. The
        // turned frame is listed with its upright size of 40 x 24, although it covers 24 x 40 in
        // the atlas.
        render_test::writeText(
            dir_->file("atlas.plist"),
            render_test::atlasPlist("atlas.png",
                                    {{"plain.png", {0, 0, 40, 40}},
                                     {"trimmed.png", {0, 48, 40, 40}, false, Vec2(10, -10), 80, 80},
                                     {"turned.png", {48, 0, 40, 24}, true}}));
    }
    static void TearDownTestSuite() {
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
        delete dir_;
        dir_ = nullptr;
    }
    // Frames stay cached from one case to the next, so after the first case this load finds them
    // already there and changes nothing.
    void SetUp() override {
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir_->file("atlas.plist"));
    }

    static testing_support::TempDir* dir_;
};

testing_support::TempDir* SpritePixelsTest::dir_ = nullptr;

constexpr Color4B kBlack{0, 0, 0, 255};

// Upright, the quadrants are red and green above blue and yellow. Tinting multiplies per channel:
// yellow (255, 255, 0) times red gives (255, 0, 0), while green and blue turn black. Opacity 128
// over white leaves 255 - 128 = 127 in the channels the picture lacks, so red becomes (255, 127,
// 127). Flipping the trimmed frame mirrors its offset from (5, -5) to (-5, -5), which moves the
// red sample from (0, 0) to (-10, 0) and turns it green. White probes lie outside the picture and
// show the background.
const LookCase kLooks[] = {
    {"Plain",
     "plain.png",
     [](Sprite*) {},
     {20, 20},
     {{-5, 5, RED}, {5, 5, GREEN}, {-5, -5, BLUE}, {5, -5, YELLOW}, {15, 0, WHITE}, {0, 15, WHITE}}},
    {"TintMultipliesTheColour",
     "plain.png",
     [](Sprite* s) { s->setColor(Color3B(255, 0, 0)); },
     {20, 20},
     {{-5, 5, RED}, {5, 5, kBlack}, {-5, -5, kBlack}, {5, -5, RED}}},
    {"OpacityBlendsOverTheBackground",
     "plain.png",
     [](Sprite* s) { s->setOpacity(128); },
     {20, 20},
     {{-5, 5, {255, 127, 127, 255}}, {-5, -5, {127, 127, 255, 255}}}},
    {"RotationIsClockwise",
     "plain.png",
     [](Sprite* s) { s->setRotation(90); },
     {20, 20},
     {{5, 5, RED}, {5, -5, GREEN}, {-5, -5, YELLOW}, {-5, 5, BLUE}}},
    {"AnchorAtTheBottomLeft",
     "plain.png",
     [](Sprite* s) { s->setAnchorPoint(Vec2(0, 0)); },
     {20, 20},
     {{5, 15, RED}, {15, 15, GREEN}, {5, 5, BLUE}, {15, 5, YELLOW}, {-5, -5, WHITE}}},
    {"ScaleGrowsAboutTheAnchor",
     "plain.png",
     [](Sprite* s) { s->setScale(2.f); },
     {20, 20},
     {{-15, 15, RED}, {15, 15, GREEN}, {-15, -15, BLUE}, {15, -15, YELLOW}, {25, 0, WHITE}}},
    {"FlipX",
     "plain.png",
     [](Sprite* s) { s->setFlippedX(true); },
     {20, 20},
     {{-5, 5, GREEN}, {5, 5, RED}, {-5, -5, YELLOW}, {5, -5, BLUE}}},
    {"FlipY",
     "plain.png",
     [](Sprite* s) { s->setFlippedY(true); },
     {20, 20},
     {{-5, 5, BLUE}, {5, 5, YELLOW}, {-5, -5, RED}, {5, -5, GREEN}}},
    // Untrimmed 40 x 40 points; the picture's centre sits 5 points right of and 5 below the middle.
    {"TrimmedFrameSitsAtItsOffset",
     "trimmed.png",
     [](Sprite*) {},
     {40, 40},
     {{0, 0, RED}, {10, 0, GREEN}, {0, -10, BLUE}, {10, -10, YELLOW}, {-10, 10, WHITE}, {-15, -15, WHITE}}},
    {"FlippedTrimmedFrameMirrorsItsOffset",
     "trimmed.png",
     [](Sprite* s) { s->setFlippedX(true); },
     {40, 40},
     {{-10, 0, GREEN}, {0, 0, RED}, {-10, -10, YELLOW}, {0, -10, BLUE}, {10, 0, WHITE}}},
    {"RotatedFrameShowsUpright",
     "turned.png",
     [](Sprite*) {},
     {20, 12},
     {{-5, 3, RED}, {5, 3, GREEN}, {-5, -3, BLUE}, {5, -3, YELLOW}, {0, 9, WHITE}, {12, 0, WHITE}}},
    {"RotatedFrameFlipped",
     "turned.png",
     [](Sprite* s) { s->setFlippedY(true); },
     {20, 12},
     {{-5, 3, BLUE}, {5, 3, YELLOW}, {-5, -3, RED}, {5, -3, GREEN}}},
};

TEST_P(SpritePixelsTest, LooksRight) {
    const LookCase& c = GetParam();
    Sprite* sprite = Sprite::createWithSpriteFrameName(c.frame);
    ASSERT_NE(sprite, nullptr);
    // The position is the middle of the frame in points, 640 x 960 pixels being 320 x 480 points,
    // which leaves room for probes on every side.
    sprite->setPosition(160, 240);
    c.setUp(sprite);
    EXPECT_EQ(sprite->getContentSize(), c.contentSize);

    render_test::SoftwareFrame frame;
    frame.draw(sprite);
    for (const Probe& p : c.probes) {
        const Color4B seen = frame.at(160 + p.dx, 240 + p.dy);
        EXPECT_TRUE(render_test::near(seen, p.color))
            << "at (" << p.dx << ", " << p.dy << "): saw " << render_test::describe(seen) << ", expected "
            << render_test::describe(p.color);
    }
    // Drained only after the last sample, since the sprite must live through the drawing. Doing it
    // here keeps sprites from piling up across cases.
    engine::AutoreleasePool::getInstance().drain();
}

// The case name becomes part of the test name, so gtest requires it to be unique and made of
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(Looks, SpritePixelsTest, ::testing::ValuesIn(kLooks),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return info.param.name; });

// Texture rectangles count y down from the top, unlike node positions: (10, 0) in the 20 x 20
// point picture is the start of the top right quadrant. The sprite shrinks to 10 x 10 and reaches
// 5 points each way from its centre, so samples 4 away are green, while (160, 248) lies 3 points
// above the top edge and is white.
TEST(SpritePixels, ASubRectangleOfATextureShowsOnlyThatPart) {
    render_test::SurfacePtr picture = render_test::makeQuadrants(40, 40);
    engine::Texture2D* texture = engine::Texture2D::createWithSurface(picture.get());
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    sprite->setTextureRect(engine::Rect(10, 0, 10, 10));  // the green top-right quadrant, in points
    EXPECT_EQ(sprite->getContentSize(), engine::Size(10, 10));
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(10, 0, 10, 10));
    sprite->setPosition(160, 240);

    render_test::SoftwareFrame frame;
    frame.draw(sprite);
    for (const Vec2& p : {Vec2(-4, 4), Vec2(4, 4), Vec2(-4, -4), Vec2(4, -4), Vec2(0, 0)}) {
        EXPECT_TRUE(render_test::near(frame.at(160 + p.x, 240 + p.y), GREEN)) << p.x << ", " << p.y;
    }
    EXPECT_TRUE(render_test::near(frame.at(160, 248), WHITE));
    engine::AutoreleasePool::getInstance().drain();
}

TEST(SpritePixels, ChildrenFollowTheParentsTransform) {
    render_test::SurfacePtr picture = render_test::makeQuadrants(40, 40);
    engine::Texture2D* texture = engine::Texture2D::createWithSurface(picture.get());
    Sprite* parent = Sprite::createWithTexture(texture);
    Sprite* child = Sprite::createWithTexture(texture);
    ASSERT_TRUE(parent && child);
    parent->setPosition(100, 100);
    parent->setRotation(180);
    // The parent measures 20 x 20 points, so its own centre is (10, 10) and the child sits (30, 0)
    // away from it. The half turn makes that (-30, 0).
    child->setPosition(40, 10);  // in the parent's space, whose origin is its bottom-left corner
    parent->addChild(child);

    render_test::SoftwareFrame frame;
    frame.draw(parent);
    // Turned half round about (100, 100): the child's centre lands at (100 - 30, 100 + 0).
    EXPECT_TRUE(render_test::near(frame.at(70 + 5, 100 - 5), RED));
    EXPECT_TRUE(render_test::near(frame.at(70 - 5, 100 + 5), YELLOW));
    // The parent's own picture is turned in the same way about (100, 100).
    EXPECT_TRUE(render_test::near(frame.at(100 + 5, 100 - 5), RED));
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
