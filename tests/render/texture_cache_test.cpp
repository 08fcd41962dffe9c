/*
 * Checks the texture cache and the textures it hands out: one load per path, which textures
 * survive each kind of removal, and how bad or oversized files are turned away. The cache is a
 * singleton, so the fixture empties it before and after each test, and it first writes two small
 * PNG pictures into its own folder. The header builders make files that state a size and carry no
 * pixels, so a size refusal can be tried without a picture that large, and captured log text shows
 * what was reported.
 */
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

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
    // Half the pixel size on each side: 6 × 4 pixels come out as 3 × 2.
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
    // This hold is what sets a apart from b: nothing here retains b, so the sweep drops it.
    a->retain();
    cache().removeUnusedTextures();
    EXPECT_EQ(cache().getTextureCount(), 1u);
    EXPECT_EQ(cache().getTextureForKey(dir.file("a.png")), a);
    EXPECT_EQ(cache().getTextureForKey(dir.file("b.png")), nullptr);
    // Out of the cache, still alive for its holder.
    cache().removeTexture(a);
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_EQ(a->getPixelsWide(), 6);
    // Pairs with the retain above; the pointer must not be used after this, since the cache has
    // already let go of it.
    a->release();
}

TEST_F(TextureCacheTest, RemovingByKeyLoadsAFreshTextureNextTime) {
    cache().addImage(dir.file("a.png"));
    cache().removeTextureForKey(dir.file("a.png"));
    // A key that was never loaded: removing it must do nothing, and the count stays 0.
    cache().removeTextureForKey(dir.file("never.png"));
    EXPECT_EQ(cache().getTextureCount(), 0u);
    EXPECT_NE(cache().addImage(dir.file("a.png")), nullptr);
}

TEST(Texture2D, FromASurfaceKeepsItsOwnCopy) {
    render_test::SurfacePtr picture = render_test::makePicture(4, 2, render_test::GREEN);
    Texture2D* texture = Texture2D::createWithSurface(picture.get());
    ASSERT_NE(texture, nullptr);
    // Repainting the source after the texture is made tells a copy from a shared buffer: with
    // shared pixels (1, 1) would now read red.
    render_test::fill(picture.get(), 0, 0, 4, 2, render_test::RED);
    EXPECT_TRUE(render_test::near(render_test::readPixel(texture->getSurface(), 1, 1), render_test::GREEN));
    EXPECT_EQ(texture->getSurface()->format->format, SDL_PIXELFORMAT_RGBA32);
    EXPECT_TRUE(texture->getPath().empty());

    render_test::LogCapture log;
    EXPECT_EQ(Texture2D::createWithSurface(nullptr), nullptr);
    EXPECT_NE(log.text().find("Texture2D"), std::string::npos);
    // No fixture cleans up here, so the pool is drained by hand, after the last use of the
    // texture.
    engine::AutoreleasePool::getInstance().drain();
}

// Header bytes of an image that claims a size; nothing after them, as a hostile file need not have any.
std::string pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    auto be32 = [&](std::uint32_t v) {
        // Highest byte first, as PNG stores numbers: 30000 is 0x7530 and goes out as 00 00 75 30.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
    };
    be32(13);
    bytes += "IHDR";
    be32(width);
    be32(height);
    bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA
    be32(0);                                          // the checksum is never reached
    return bytes;
}

std::string gifHeader(std::uint16_t width, std::uint16_t height) {
    std::string bytes = "GIF89a";
    // Lowest byte first, the reverse of PNG: 30000 goes out as 30 75.
    for (std::uint16_t v : {width, height}) {
        bytes.push_back(static_cast<char>(v & 0xFF));
        bytes.push_back(static_cast<char>(v >> 8));
    }
    return bytes + std::string("\xF7\x00\x00", 3);
}

std::string bmpHeader(std::int32_t width, std::int32_t height) {
    std::string bytes = "BM";
    // 14 bytes of file header and 40 of info header; the fields not set below stay zero.
    bytes.resize(54, '\0');
    auto le32 = [&](size_t at, std::int32_t v) {
        // The cast to unsigned keeps the two's complement bits of a negative height: −30000 is
        // 0xFFFF8AD0 and is stored as D0 8A FF FF.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    };
    le32(14, 40);
    le32(18, width);
    le32(22, height);
    bytes[26] = 1;
    bytes[28] = 32;
    return bytes;
}

std::string jpegHeader(std::uint16_t width, std::uint16_t height) {
    std::string bytes("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 20);
    bytes += std::string("\xFF\xC0\x00\x11\x08", 5);
    // JPEG states the height before the width, each with its high byte first.
    for (std::uint16_t v : {height, width}) {
        bytes.push_back(static_cast<char>(v >> 8));
        bytes.push_back(static_cast<char>(v & 0xFF));
    }
    return bytes + std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
}

TEST_F(TextureCacheTest, AnImageClaimingMoreThanTheCapIsRefusedBeforeDecodingAndLoggedOnce) {
    const struct {
        const char* name;
        std::string bytes;
        const char* size;
    } cases[] = {
        {"huge.png", pngHeader(30000, 30000), "30000x30000"},
        {"wide.png", pngHeader(100000, 1), "100000x1"},
        {"tall.png", pngHeader(1, 4097), "1x4097"},
        {"huge.gif", gifHeader(30000, 30000), "30000x30000"},
        {"huge.bmp", bmpHeader(30000, -30000), "30000x30000"},
        {"huge.jpg", jpegHeader(30000, 30000), "30000x30000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        render_test::writeText(dir.file(c.name), c.bytes);
        // One capture spans all three tries, and the comparison below is exact, so a second
        // message for the same file would fail the test. The BMP's height of −30000 is expected as
        // 30000.
        render_test::LogCapture log;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(cache().addImage(dir.file(c.name)), nullptr);
        EXPECT_EQ(log.text(), "Texture2D: " + dir.file(c.name) + " is " + c.size +
                                  " pixels; a texture is at most 4096 on a side\n");
    }
    EXPECT_EQ(cache().getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RealPicturesAtTheCapLoadAndOneBeyondIsRefused) {
    // Sizes at the limit of 4096 and one past it, for width and height in turn; in 2 × 4097 the
    // height by itself is enough to refuse.
    for (const auto& [w, h, loads] : {std::tuple{4096, 1, true}, std::tuple{1, 4096, true},
                                      std::tuple{4097, 1, false}, std::tuple{2, 4097, false}}) {
        const std::string name = dir.file(std::to_string(w) + "x" + std::to_string(h) + ".png");
        render_test::SurfacePtr picture = render_test::makePicture(w, h, render_test::RED);
        ASSERT_EQ(IMG_SavePNG(picture.get(), name.c_str()), 0);
        render_test::LogCapture log;
        Texture2D* texture = cache().addImage(name);
        EXPECT_EQ(texture != nullptr, loads) << name;
        if (texture) {
            EXPECT_EQ(texture->getPixelsWide(), w);
            EXPECT_EQ(texture->getPixelsHigh(), h);
        }
        EXPECT_EQ(log.text().empty(), loads) << log.text();
    }
}

}  // namespace
