#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include "engine/Texture2D.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Texture2D;
using engine::TextureCache;

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        cache().removeAll();
        for (const char* name : {"a.png", "b.png"}) {
            render_test::SurfacePtr picture = render_test::makePicture(6, 4, render_test::RED);
            ASSERT_EQ(IMG_SavePNG(picture.get(), dir.file(name).c_str()), 0);
        }
    }
    void TearDown() override { cache().removeAll(); }
    static TextureCache& cache() { return *TextureCache::getInstance(); }

    testing_support::TempDir dir;
};

TEST_F(TextureCacheTest, LoadsAFileOnceWithItsSizes) {
    Texture2D* a = cache().addImage(dir.file("a.png"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache().addImage(dir.file("a.png")), a);
    EXPECT_EQ(cache().getTextureForKey(dir.file("a.png")), a);
    EXPECT_EQ(a->getPixelsWide(), 6);
    EXPECT_EQ(a->getPixelsHigh(), 4);
    EXPECT_EQ(a->getContentSize(), engine::Size(3, 2));
    EXPECT_EQ(a->getPath(), dir.file("a.png"));
    EXPECT_EQ(cache().getTextureCount(), 1u);
}

TEST_F(TextureCacheTest, AMissingOrBrokenFileIsNullAndLogged) {
    render_test::writeText(dir.file("broken.png"), "not a picture");
    for (const char* name : {"absent.png", "broken.png"}) {
        render_test::LogCapture log;
        EXPECT_EQ(cache().addImage(dir.file(name)), nullptr) << name;
        EXPECT_NE(log.text().find(name), std::string::npos) << name << ": " << log.text();
    }
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovingUnusedKeepsTexturesSomeoneHolds) {
    Texture2D* a = cache().addImage(dir.file("a.png"));
    cache().addImage(dir.file("b.png"));
    a->retain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey(dir.file("a.png")), a);
    EXPECT_EQ(cache().getTextureForKey(dir.file("b.png")), nullptr);
    // Out of the cache, still alive for its holder.
    cache().removeTexture(a);
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_EQ(a->getPixelsWide(), 6);
    a->release();
}

TEST_F(TextureCacheTest, RemovingByKeyLoadsAFreshTextureNextTime) {
    cache().addImage(dir.file("a.png"));
    cache().removeTextureForKey(dir.file("a.png"));
    cache().removeTextureForKey(dir.file("never.png"));
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_NE(cache().addImage(dir.file("a.png")), nullptr);
}

TEST(Texture2D, FromASurfaceKeepsItsOwnCopy) {
    render_test::SurfacePtr picture = render_test::makePicture(4, 2, render_test::GREEN);
    Texture2D* texture = Texture2D::createWithSurface(picture.get());
    ASSERT_NE(texture, nullptr);
    render_test::fill(picture.get(), 0, 0, 4, 2, render_test::RED);
    EXPECT_TRUE(render_test::near(render_test::readPixel(texture->getSurface(), 1, 1), render_test::GREEN));
    EXPECT_EQ(texture->getSurface()->format->format, SDL_PIXELFORMAT_RGBA32);
    EXPECT_TRUE(texture->getPath().empty());

    render_test::LogCapture log;
    EXPECT_EQ(Texture2D::createWithSurface(nullptr), nullptr);
    EXPECT_NE(log.text().find("Texture2D"), std::string::npos);
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
