// Sprite creation, frames, sizes and dump fields, drawn through the null backend.
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "engine/platform/NullRenderer.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Sprite;

class SpriteTest : public ::testing::Test {
protected:
    // The same 40 x 60 picture is saved twice, so that sprites made from a plain file and sprites
    // made from the atlas use separate textures.
    void SetUp() override {
        render_test::SurfacePtr picture = render_test::makeQuadrants(40, 60);
        ASSERT_EQ(IMG_SavePNG(picture.get(), dir.file("pic.png").c_str()), 0);
        ASSERT_EQ(IMG_SavePNG(picture.get(), dir.file("atlas.png").c_str()), 0);
        // The frame two.png is trimmed: 20 x 30 pixels are stored out of a 40 x 50 source.
        render_test::writeText(
            dir.file("atlas.plist"),
            render_test::atlasPlist(
                "atlas.png", {{"one.png", {0, 0, 20, 20}}, {"two.png", {20, 0, 20, 30}, false, {}, 40, 50}}));
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(dir.file("atlas.plist"));
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::TextureCache::getInstance()->removeAll();
    }

    // Visits the node as if it were the root, with an identity transform, full opacity and a white
    // tint, so only the node's own state decides what is drawn. A new renderer for each call
    // starts the count from zero; one quad counts as two triangles.
    int trianglesDrawn(engine::Node* node) {
        engine::NullRenderer null;
        null.beginFrame({320, 480}, render_test::WHITE);
        node->visit(null, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
        null.endFrame();
        return null.getTriangleCount();
    }

    static std::string dumpField(const Sprite& sprite, const std::string& key) {
        engine::DumpFields fields;
        sprite.addDumpFields(fields);
        for (const auto& [k, v] : fields) {
            if (k == key)
                return v;
        }
        return "<none>";
    }

    testing_support::TempDir dir;
};

// Sizes are half the pixel sizes: 40 x 60 gives 20 x 30. The trimmed frame reports its source, 40
// x 50 as 20 x 25, and not the stored 20 x 30 pixels. A sprite made without a picture is still a
// valid object, of size zero.
TEST_F(SpriteTest, ContentSizeIsThePicturesSizeInPoints) {
    const struct {
        const char* name;
        Sprite* sprite;
        engine::Size size;
    } cases[] = {
        {"png file", Sprite::create(dir.file("pic.png")), {20, 30}},
        {"frame", Sprite::createWithSpriteFrameName("one.png"), {10, 10}},
        {"trimmed frame: its untrimmed size", Sprite::createWithSpriteFrameName("two.png"), {20, 25}},
        {"no picture", Sprite::create(), {0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.sprite, nullptr) << c.name;
        EXPECT_EQ(c.sprite->getContentSize(), c.size) << c.name;
        EXPECT_EQ(c.sprite->getAnchorPoint(), engine::Vec2(0.5f, 0.5f)) << c.name;
    }
}

TEST_F(SpriteTest, SpritesOfOneFileShareItsTexture) {
    Sprite* a = Sprite::create(dir.file("pic.png"));
    Sprite* b = Sprite::create(dir.file("pic.png"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    // Each sprite made from a file gets a frame object of its own over the shared texture.
    EXPECT_NE(a->getSpriteFrame(), b->getSpriteFrame());
}

// Each way of creating a sprite answers a missing file, a null argument or an unknown name with
// null, in contrast to create() without arguments.
TEST_F(SpriteTest, MissingPicturesGiveNoSprite) {
    render_test::LogCapture log;
    EXPECT_EQ(Sprite::create(dir.file("absent.png")), nullptr);
    EXPECT_EQ(Sprite::createWithTexture(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("absent.png"), nullptr);
    const std::string text = log.text();
    EXPECT_NE(text.find("absent.png"), std::string::npos) << text;
    EXPECT_NE(text.find("SpriteFrameCache: frame not found: absent.png"), std::string::npos) << text;
}

// An unknown name and a null frame behave differently: the name is logged and the sprite keeps
// two.png, while null clears the picture, so the size drops to zero and nothing is drawn.
TEST_F(SpriteTest, ChangingTheFrameChangesPictureAndSize) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("one.png");
    sprite->setSpriteFrame("two.png");
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "two.png");
    EXPECT_EQ(sprite->getContentSize(), engine::Size(20, 25));

    render_test::LogCapture log;
    sprite->setSpriteFrame("absent.png");  // kept as it was
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "two.png");
    EXPECT_NE(log.text().find("frame not found: absent.png"), std::string::npos);

    // The cast selects the overload that takes a frame, not the one that takes a name.
    sprite->setSpriteFrame(static_cast<engine::SpriteFrame*>(nullptr));
    EXPECT_EQ(sprite->getSpriteFrame(), nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(0, 0));
    EXPECT_EQ(trianglesDrawn(sprite), 0);
}

TEST_F(SpriteTest, DrawsOneQuadUnlessInvisibleOrEmpty) {
    Sprite* sprite = Sprite::createWithSpriteFrameName("one.png");
    EXPECT_EQ(trianglesDrawn(sprite), 2);
    sprite->setOpacity(0);
    EXPECT_EQ(trianglesDrawn(sprite), 0);
    // Opacity is restored first, so that visibility alone accounts for the next zero.
    sprite->setOpacity(255);
    sprite->setVisible(false);
    EXPECT_EQ(trianglesDrawn(sprite), 0);
    EXPECT_EQ(trianglesDrawn(Sprite::create()), 0);
}

// Only a sprite showing a frame from the atlas has a name to dump. Setting a texture rectangle
// replaces what is shown with an unnamed part of the texture, so the field disappears.
TEST_F(SpriteTest, TheDumpNamesTheFrame) {
    EXPECT_EQ(dumpField(*Sprite::createWithSpriteFrameName("one.png"), "frame"), "\"one.png\"");
    EXPECT_EQ(dumpField(*Sprite::create(dir.file("pic.png")), "frame"), "<none>");
    Sprite* cropped = Sprite::createWithSpriteFrameName("one.png");
    cropped->setTextureRect(engine::Rect(0, 0, 5, 5));
    EXPECT_EQ(dumpField(*cropped, "frame"), "<none>");
}

// The rectangle doubles into pixels: (2, 3, 8, 6) becomes (4, 6, 16, 12). Texture coordinates are
// those pixels divided by the 40 x 60 picture, with y running down from its top, so the far corner
// is (4 + 16) / 40 and (6 + 12) / 60.
TEST_F(SpriteTest, ATextureRectIsInPointsOfTheTexture) {
    Sprite* sprite = Sprite::create(dir.file("pic.png"));
    sprite->setTextureRect(engine::Rect(2, 3, 8, 6));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 6));
    EXPECT_EQ(sprite->getSpriteFrame()->getRectInPixels(), engine::Rect(4, 6, 16, 12));
    const engine::SpriteQuad quad = sprite->getQuad();
    EXPECT_FLOAT_EQ(quad.texCoord[2].x, 4.f / 40.f);  // top left
    EXPECT_FLOAT_EQ(quad.texCoord[2].y, 6.f / 60.f);
    EXPECT_FLOAT_EQ(quad.texCoord[1].x, 20.f / 40.f);  // bottom right
    EXPECT_FLOAT_EQ(quad.texCoord[1].y, 18.f / 60.f);
}

}  // namespace
