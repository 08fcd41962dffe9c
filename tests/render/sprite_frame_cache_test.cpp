/*
 * Exercises the cache that turns atlas plists into named sprite frames: loading, lookup,
 * replacement, removal, and the log lines written for bad input. A test writes a picture and plist
 * into its own temporary directory, loads the plist through the cache singleton, then checks frame
 * counts, geometry or captured log text. The frame cache and the texture cache outlive a single
 * test, so the fixture empties both before and after each one. Geometry is written in pixels and
 * partly read back in points, at two pixels to a point.
 */
#include "engine/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using render_test::AtlasFrame;

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    // Both caches are singletons, so frames left by a test elsewhere in the same program would
    // upset the exact counts checked below. They are emptied before the atlases are written, and
    // no plist is loaded here: each test chooses what to load and in which order.
    void SetUp() override {
        cache().removeAll();
        engine::TextureCache::getInstance()->removeAll();
        // Three shapes of frame in one atlas: a.png is plain, b.png is trimmed with an offset of
        // (2, -3) out of a 16 x 20 source, and r.png is stored turned. Several tests count on
        // exactly these three names.
        writeAtlas("atlas", {{"a.png", {0, 0, 20, 10}},
                             {"b.png", {20, 0, 10, 10}, false, {2, -3}, 16, 20},
                             {"r.png", {0, 20, 20, 10}, true}});
        writeAtlas("other", {{"c.png", {0, 0, 8, 8}}});
    }
    // The pool is drained first so that sprites created during the test let go of their frames
    // before the caches are emptied.
    void TearDown() override {
        engine::AutoreleasePool::getInstance().drain();
        cache().removeAll();
        engine::TextureCache::getInstance()->removeAll();
    }

    static engine::SpriteFrameCache& cache() { return *engine::SpriteFrameCache::getInstance(); }

    // Writes stem.png and a stem.plist that names it. The picture is 64 x 48 whatever the frames
    // are, so the rectangles passed in must fit that size to load. ASSERT_EQ needs a function
    // returning void and leaves only this helper: if the picture can't be saved, the plist is not
    // written either, but the calling test carries on.
    void writeAtlas(const std::string& stem, const std::vector<AtlasFrame>& frames) {
        render_test::SurfacePtr picture = render_test::makePicture(64, 48, render_test::RED);
        ASSERT_EQ(IMG_SavePNG(picture.get(), dir.file(stem + ".png").c_str()), 0);
        render_test::writeText(dir.file(stem + ".plist"), render_test::atlasPlist(stem + ".png", frames));
    }

    // gtest builds a new fixture object for each test, so files written by one test are not found
    // through the directory of another.
    testing_support::TempDir dir;
};

// The rectangle stays in pixels as the plist has it, while offset and original size come back in
// points. For b.png the offset (2, -3) becomes (1, -1.5) and the source 16 x 20 becomes 8 x 10.
// The turned r.png keeps its upright 20 x 10 size in the rectangle, though it takes up 10 x 20 in
// the texture.
TEST_F(SpriteFrameCacheTest, FramesKeepTheirGeometryFromThePlist) {
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    ASSERT_EQ(cache().getFrameCount(), 3u);
    const struct {
        const char* name;
        engine::Rect rectInPixels;
        bool rotated;
        engine::Vec2 offsetInPoints;
        engine::Size originalSizeInPoints;
    } cases[] = {
        {"a.png", {0, 0, 20, 10}, false, {0, 0}, {10, 5}},
        {"b.png", {20, 0, 10, 10}, false, {1, -1.5f}, {8, 10}},
        {"r.png", {0, 20, 20, 10}, true, {0, 0}, {10, 5}},
    };
    for (const auto& c : cases) {
        engine::SpriteFrame* frame = cache().getSpriteFrameByName(c.name);
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->getName(), c.name);
        EXPECT_EQ(frame->getRectInPixels(), c.rectInPixels) << c.name;
        EXPECT_EQ(frame->isRotated(), c.rotated) << c.name;
        EXPECT_EQ(frame->getOffset(), c.offsetInPoints) << c.name;
        EXPECT_EQ(frame->getOriginalSize(), c.originalSizeInPoints) << c.name;
        EXPECT_EQ(frame->getTexture()->getPixelsWide(), 64) << c.name;
    }
}

// Asking the texture cache for atlas.png by the path beside the plist must give the very texture
// the frames use. The count of 1 shows that the request found the loaded texture instead of
// reading the picture a second time.
TEST_F(SpriteFrameCacheTest, FramesShareTheTextureBesideThePlist) {
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(dir.file("atlas.png"));
    ASSERT_NE(texture, nullptr);
    for (const char* name : {"a.png", "b.png", "r.png"}) {
        EXPECT_EQ(cache().getSpriteFrameByName(name)->getTexture(), texture) << name;
    }
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureCount(), 1u);
}

// Comparing pointers is stricter than comparing counts: rebuilding the frames would also leave
// three names, but a.png would then be a different object from the one already handed out.
TEST_F(SpriteFrameCacheTest, LoadingAPlistTwiceChangesNothing) {
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    engine::SpriteFrame* first = cache().getSpriteFrameByName("a.png");
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    EXPECT_EQ(cache().getFrameCount(), 3u);
    EXPECT_EQ(cache().getSpriteFrameByName("a.png"), first);
}

TEST_F(SpriteFrameCacheTest, AMissingFrameIsNullAndLogged) {
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    render_test::LogCapture log;
    EXPECT_EQ(cache().getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(engine::Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    EXPECT_NE(log.text().find("SpriteFrameCache: frame not found: nope.png\n"), std::string::npos)
        << log.text();
}

// The counts go 3 + 1 = 4, then 1 once atlas.plist is removed, then 0. The closing call names
// atlas.plist again after its frames have gone, so it covers removing the same plist twice.
TEST_F(SpriteFrameCacheTest, RemovingAPlistTakesExactlyItsFrames) {
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    cache().addSpriteFramesWithFile(dir.file("other.plist"));
    ASSERT_EQ(cache().getFrameCount(), 4u);
    cache().removeSpriteFramesFromFile(dir.file("atlas.plist"));
    EXPECT_EQ(cache().getFrameCount(), 1u);
    EXPECT_TRUE(cache().hasSpriteFrame("c.png"));
    for (const char* name : {"a.png", "b.png", "r.png"})
        EXPECT_FALSE(cache().hasSpriteFrame(name)) << name;

    // Gone from the cache, but a sprite that shows a frame keeps it alive.
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("c.png");
    ASSERT_NE(sprite, nullptr);
    // The extra reference keeps the sprite alive by the test's own hand until the matching release
    // below, so the frame can still be read through it after the cache has dropped c.png.
    sprite->retain();
    cache().removeSpriteFramesFromFile(dir.file("other.plist"));
    EXPECT_EQ(cache().getFrameCount(), 0u);
    EXPECT_EQ(sprite->getSpriteFrame()->getName(), "c.png");
    sprite->release();

    // A plist that was never loaded: nothing happens.
    cache().removeSpriteFramesFromFile(dir.file("atlas.plist"));
}

// Both plists define a.png, and the later load wins: its rectangle goes from 20 x 10 to 8 x 8.
// Removing atlas.plist must then take only b.png and r.png, because a.png now belongs to
// later.plist, which leaves a count of 1. Removal that went purely by the names listed in the
// plist would take a.png too.
TEST_F(SpriteFrameCacheTest, ANameTakenOverByALaterPlistStaysWithIt) {
    writeAtlas("later", {{"a.png", {0, 0, 8, 8}}});
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    cache().addSpriteFramesWithFile(dir.file("later.plist"));
    EXPECT_EQ(cache().getSpriteFrameByName("a.png")->getRectInPixels(), engine::Rect(0, 0, 8, 8));
    cache().removeSpriteFramesFromFile(dir.file("atlas.plist"));
    ASSERT_TRUE(cache().hasSpriteFrame("a.png"));
    EXPECT_EQ(cache().getSpriteFrameByName("a.png")->getRectInPixels(), engine::Rect(0, 0, 8, 8));
    EXPECT_EQ(cache().getFrameCount(), 1u);
}

// Removing a name the cache doesn't hold has no effect, so the count goes from 3 to 2 and not
// lower.
TEST_F(SpriteFrameCacheTest, RemoveByNameTakesOneFrame) {
    cache().addSpriteFramesWithFile(dir.file("atlas.plist"));
    cache().removeSpriteFrameByName("b.png");
    cache().removeSpriteFrameByName("never.png");
    EXPECT_EQ(cache().getFrameCount(), 2u);
    EXPECT_FALSE(cache().hasSpriteFrame("b.png"));
    EXPECT_TRUE(cache().hasSpriteFrame("a.png"));
}

// Four ways to fail, one per stage: no file, XML cut off in the middle, well-formed XML without
// frames, and a proper atlas whose picture doesn't exist. The last one shows that a valid frame is
// not cached without its texture.
TEST_F(SpriteFrameCacheTest, UnreadablePlistsGiveNoFramesAndALogLine) {
    render_test::writeText(dir.file("broken.plist"), "<plist><dict><key>frames</key>");
    render_test::writeText(dir.file("noframes.plist"), "<plist version=\"1.0\"><dict/></plist>");
    render_test::writeText(dir.file("notexture.plist"),
                           render_test::atlasPlist("missing.png", {{"x.png", {0, 0, 4, 4}}}));
    const struct {
        const char* file;
        const char* logged;
    } cases[] = {
        {"absent.plist", "absent.plist"},
        {"broken.plist", "broken.plist"},
        {"noframes.plist", "not an atlas plist"},
        {"notexture.plist", "missing.png"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the log text of an earlier file from satisfying the
        // search for this one. The cache is not emptied between cases, so the count of 0 covers
        // the earlier files as well.
        render_test::LogCapture log;
        cache().addSpriteFramesWithFile(dir.file(c.file));
        EXPECT_EQ(cache().getFrameCount(), 0u) << c.file;
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << c.file << ": " << log.text();
    }
}

TEST_F(SpriteFrameCacheTest, ABadFrameIsSkippedAndTheRestLoad) {
    std::string plist =
        render_test::atlasPlist("atlas.png", {{"good.png", {0, 0, 4, 4}}, {"bad.png", {0, 0, 4, 4}}});
    // The tail up to the offset key pins the match to the frame's own rectangle, and searching
    // from "bad.png" onwards passes over the identical rectangle of good.png.
    const std::string badRect = "{{0,0},{4,4}}</string>\n            <key>offset";
    // Break the second frame's rectangle only.
    const size_t second = plist.find(badRect, plist.find("bad.png"));
    ASSERT_NE(second, std::string::npos);
    // 13 is the length of "{{0,0},{4,4}}", so only the rectangle is replaced and the matched tail
    // stays. The new text lacks a height.
    plist.replace(second, 13, "{{0,0},{4}}");
    render_test::writeText(dir.file("mixed.plist"), plist);
    render_test::LogCapture log;
    cache().addSpriteFramesWithFile(dir.file("mixed.plist"));
    EXPECT_TRUE(cache().hasSpriteFrame("good.png"));
    EXPECT_FALSE(cache().hasSpriteFrame("bad.png"));
    EXPECT_NE(log.text().find("bad frame bad.png"), std::string::npos) << log.text();
}

// An atlas over atlas.png (64 x 48) whose frames are written as raw plist strings.
std::string rawAtlas(const std::vector<std::pair<std::string, std::string>>& frames) {
    // Field text is pasted in unescaped, so it has to be valid plist XML. Frames are written in
    // the order given, which the log check further down relies on.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>\n";
    for (const auto& [name, fields] : frames)
        text += "<key>" + name + "</key><dict>" + fields + "</dict>\n";
    text +=
        "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>atlas.png</string></dict></dict></plist>\n";
    return text;
}

// Builds the inside of one frame's dict. An empty sourceSize leaves the key out altogether, so
// most callers also show that a frame loads without one.
std::string frameFields(const std::string& rect, bool rotated = false, const std::string& offset = "{0,0}",
                        const std::string& sourceSize = "") {
    std::string fields = "<key>frame</key><string>" + rect + "</string><key>offset</key><string>" + offset +
                         "</string><key>rotated</key>" + (rotated ? "<true/>" : "<false/>");
    if (!sourceSize.empty())
        fields += "<key>sourceSize</key><string>" + sourceSize + "</string>";
    return fields;
}

TEST_F(SpriteFrameCacheTest, FramesOutsideTheirTextureOrNotNumbersAreDroppedWithOneLineEach) {
    const struct {
        const char* name;
        std::string fields;
        const char* why;  // empty: the frame loads
    } cases[] = {
        {"whole.png", frameFields("{{0,0},{64,48}}"), ""},
        {"corner.png", frameFields("{{60,44},{4,4}}"), ""},
        {"turned.png", frameFields("{{0,0},{48,64}}", true), ""},
        {"nan-x.png", frameFields("{{nan,0},{4,4}}"), "not {{x,y},{w,h}}"},
        {"inf-w.png", frameFields("{{0,0},{inf,4}}"), "not {{x,y},{w,h}}"},
        {"nan-offset.png", frameFields("{{0,0},{4,4}}", false, "{0,nan}"), "offset is not {x,y}"},
        {"negative-w.png", frameFields("{{8,8},{-4,4}}"), "{{8,8},{-4,4}} has no area"},
        {"empty.png", frameFields("{{8,8},{0,4}}"), "{{8,8},{0,4}} has no area"},
        {"left.png", frameFields("{{-1,0},{4,4}}"), "{{-1,0},{4,4}} is outside its 64x48 texture"},
        {"right.png", frameFields("{{61,0},{4,4}}"), "{{61,0},{4,4}} is outside its 64x48 texture"},
        {"below.png", frameFields("{{0,45},{4,4}}"), "{{0,45},{4,4}} is outside its 64x48 texture"},
        {"huge.png", frameFields("{{0,0},{1e30,4}}"), "{{0,0},{1e+30,4}} is outside its 64x48 texture"},
        // Turned, 48 x 20 stands 48 high in the texture: one more would not fit.
        {"turned-tall.png", frameFields("{{0,0},{49,20}}", true),
         "{{0,0},{49,20}} is outside its 64x48 texture"},
        {"bad-source.png", frameFields("{{0,0},{4,4}}", false, "{0,0}", "{-4,4}"),
         "source size {-4,4} is negative"},
    };
    std::vector<std::pair<std::string, std::string>> frames;
    for (const auto& c : cases)
        frames.emplace_back(c.name, c.fields);
    render_test::writeText(dir.file("edges.plist"), rawAtlas(frames));

    render_test::LogCapture log;
    cache().addSpriteFramesWithFile(dir.file("edges.plist"));
    std::string expected;
    for (const auto& c : cases) {
        EXPECT_EQ(cache().hasSpriteFrame(c.name), *c.why == '\0') << c.name;
    }
    // Frames are read in file order; the lines follow it.
    for (const auto& c : cases) {
        if (*c.why) {
            expected += std::string("SpriteFrameCache: bad frame ") + c.name + " in " +
                        dir.file("edges.plist") + ": " + c.why + "\n";
        }
    }
    const std::string atLoad = log.text();
    // Comparing the whole text, not searching in it, means that a second line for one frame, a
    // line for a good frame or a changed order fails the test.
    EXPECT_EQ(atLoad, expected);

    // What loaded draws quietly; what was dropped is simply not there.
    for (const char* name : {"whole.png", "corner.png", "turned.png"}) {
        engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
        ASSERT_NE(sprite, nullptr) << name;
    }
    // Creating sprites from the three good frames must add nothing to the log, so the text still
    // equals the copy taken after loading.
    EXPECT_EQ(log.text(), atLoad);
}

}  // namespace
