// Checks the generated resources the way the game uses them: every atlas loads and holds the frames the
// code asks for, tinted pictures are white or grey, the fonts cover the game's texts, the sounds decode,
// and the collision shapes are convex, small and inside their pictures.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "App/GameText.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/Ref.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/internal/BMFont.h"
#include "tests/support/Paths.h"

namespace {

using testing_support::resourceDir;

std::string imagePath(const std::string& name) {
    return resourceDir() + "/images/" + name;
}
std::string fontPath(const std::string& name) {
    return resourceDir() + "/fonts/" + name;
}
std::string soundPath(const std::string& name) {
    return resourceDir() + "/sounds/" + name;
}

// unique_ptr calls this for a non-null pointer, so an empty Surface can stand for a failed load.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Loads a PNG as 32-bit RGBA so pixels can be read the same way whatever the file's format.
Surface loadRgba(const std::string& path) {
    // Owns the picture in its file format just long enough to convert it. The conversion makes a
    // separate surface, so this one is freed on return.
    Surface raw(IMG_Load(path.c_str()));
    if (!raw)
        return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// Needs a surface of 32-bit RGBA bytes, as loadRgba and loadFrame produce, and a position inside
// it, since nothing is checked here. Rows are stepped by pitch because they may be padded beyond w
// * 4 bytes.
SDL_Color pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    const Uint8* p = row + x * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

// All numbers in a plist geometry string such as "{{2,4},{10,12}}".
std::vector<double> numbers(const char* text) {
    std::vector<double> out;
    // Missing text gives an empty list, so callers detect it with the same size check that finds
    // malformed geometry.
    if (!text)
        return out;
    const char* p = text;
    while (*p) {
        if (std::isdigit(static_cast<unsigned char>(*p)) || *p == '-' || *p == '.') {
            char* end = nullptr;
            // strtod reports where the number ended and the scan goes on from there. The string
            // "{{2,4},{10,12}}" gives 2, 4, 10 and 12, with braces and commas skipped one by one.
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// The entries of a plist <dict>: key text to the element that follows the key.
std::map<std::string, const tinyxml2::XMLElement*> entries(const tinyxml2::XMLElement* dict) {
    // The pointers belong to the parsed document and are valid only while it lives. A null dict
    // gives an empty map, which lets callers chain lookups and test for the missing key
    // afterwards.
    std::map<std::string, const tinyxml2::XMLElement*> out;
    if (!dict)
        return out;
    for (auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        // In a plist the value is the element directly after its key, whatever its type, so the
        // sibling is fetched without a name. A key that occurs twice keeps its later value.
        if (auto* value = key->NextSiblingElement())
            out[key->GetText() ? key->GetText() : ""] = value;
    }
    return out;
}

// A picture's place in the texture, in pixels. w and h describe it upright: a rotated frame takes
// up h across and w down. sourceW and sourceH give the full size of the picture, which may exceed
// w and h.
struct Frame {
    int x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    int sourceW = 0, sourceH = 0;
};

struct Atlas {
    std::string texture;
    int width = 0, height = 0;
    std::map<std::string, Frame> frames;
};

::testing::AssertionResult loadAtlas(const std::string& plist, Atlas* atlas) {
    // Local to this function, so the values are copied into the Atlas before the elements go away
    // with the document.
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(imagePath(plist).c_str()) != tinyxml2::XML_SUCCESS)
        return ::testing::AssertionFailure() << plist << " does not parse";
    auto* root = doc.FirstChildElement("plist");
    // A document without the expected root gives an empty map here and is reported by the next
    // check.
    auto top = entries(root ? root->FirstChildElement("dict") : nullptr);
    // The keys are counted before they are used because operator[] on a map would insert a null
    // element pointer for a missing one, and the code below dereferences what it gets.
    if (!top.count("frames") || !top.count("metadata"))
        return ::testing::AssertionFailure() << plist << " lacks frames or metadata";
    auto meta = entries(top["metadata"]);
    if (!meta.count("textureFileName") || !meta.count("size"))
        return ::testing::AssertionFailure() << plist << " lacks the texture name or size";
    atlas->texture = meta["textureFileName"]->GetText();
    auto size = numbers(meta["size"]->GetText());
    if (size.size() != 2)
        return ::testing::AssertionFailure() << plist << ": bad size";
    atlas->width = static_cast<int>(size[0]);
    atlas->height = static_cast<int>(size[1]);
    for (auto& [name, value] : entries(top["frames"])) {
        auto f = entries(value);
        // An offset has to be present for the frame to count as complete, though its value is not
        // read here.
        if (!f.count("frame") || !f.count("rotated") || !f.count("sourceSize") || !f.count("offset"))
            return ::testing::AssertionFailure() << plist << ": frame " << name << " is incomplete";
        auto r = numbers(f["frame"]->GetText());
        auto s = numbers(f["sourceSize"]->GetText());
        if (r.size() != 4 || s.size() != 2)
            return ::testing::AssertionFailure() << name << ": bad geometry";
        Frame fr;
        fr.x = static_cast<int>(r[0]);
        fr.y = static_cast<int>(r[1]);
        fr.w = static_cast<int>(r[2]);
        fr.h = static_cast<int>(r[3]);
        // A plist writes a boolean as an empty <true/> or <false/> element, so the answer is in
        // the element's name and not in its text.
        fr.rotated = std::string(f["rotated"]->Name()) == "true";
        fr.sourceW = static_cast<int>(s[0]);
        fr.sourceH = static_cast<int>(s[1]);
        atlas->frames[name] = fr;
    }
    return ::testing::AssertionSuccess();
}

class AssetsTest : public ::testing::Test {
protected:
    // Runs once before the tests of this suite. The dummy driver lets the sound test run on a
    // machine without an audio device, and it must be chosen before SDL_Init starts the audio
    // subsystem.
    static void SetUpTestSuite() {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    }
    // Shuts down in the reverse order of setup. Fonts opened by the tests are locals, so they are
    // closed before TTF_Quit runs.
    static void TearDownTestSuite() {
        TTF_Quit();
        SDL_Quit();
    }
};

// ---------------------------------------------------------------------------------------------------------
// Atlases and their frames

struct AtlasCase {
    const char* plist;
    const char* texture;
    std::vector<std::string> frames;
};

// Counts from first to last with both ends included. The pattern must contain "%d": without it
// find returns npos and replace throws.
std::vector<std::string> withNumbers(const std::string& pattern, int first, int last) {
    std::vector<std::string> out;
    for (int i = first; i <= last; ++i) {
        std::string name = pattern;
        name.replace(name.find("%d"), 2, std::to_string(i));
        out.push_back(name);
    }
    return out;
}

// Each name with "%s" stands for its Japanese and its English frame.
std::vector<std::string> bothLanguages(std::initializer_list<std::string> names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        const size_t at = name.find("%s");
        // A name without the placeholder is a picture shared by both languages and is listed once.
        if (at == std::string::npos) {
            out.push_back(name);
            continue;
        }
        // Replaces inside a fresh copy for each language, because the pattern is needed again for
        // the second one.
        for (const char* language : {"jp", "en"})
            out.push_back(std::string(name).replace(at, 2, language));
    }
    return out;
}

std::vector<AtlasCase> atlasCases() {
    std::vector<std::string> select = {"select_btn_frame.png", "select_icon_base.png"};
    for (const char* language : {"jp", "en"}) {
        // Ten numbered captions in two languages add 20 names to the two shared ones above.
        for (auto& n : withNumbers(std::string("select_btn_text_%d_") + language + ".png", 1, 10))
            select.push_back(n);
    }
    return {
        {"title_image.plist", "title_image.png",
         bothLanguages({"title_title_%s.png", "title_btn_stage_%s.png", "title_btn_play_%s.png",
                        "title_icon_sound.png", "title_icon_twitter.png", "title_icon_ranking.png",
                        "title_icon_tutorial.png"})},
        {"select_image.plist", "select_image.png", select},
        {"splash_gameimage.plist", "splash_gameimage.png",
         bothLanguages({"splash_frame.png", "splash_str_tweet_%s.png", "splash_str_review_%s.png",
                        "splash_str_ranking_%s.png", "splash_btn_yes_%s.png", "splash_btn_no_%s.png"})},
        {"game_image.plist", "game_image.png",
         bothLanguages({"main_rope.png",
                        "main_rope_highlight.png",
                        "main_mark_line_broken.png",
                        "main_mark_best_%s.png",
                        "main_gauge.png",
                        "pause_btn_new.png",
                        "main_enemy_stage_1.png",
                        "main_enemy_highlight_stage_1.png",
                        "main_enemy_stage_2.png",
                        "main_enemy_highlight_stage_2.png",
                        "main_enemy_stage_3.png",
                        "main_enemy_stage_4.png",
                        "main_enemy_stage_5_1.png",
                        "main_enemy_stage_5_2.png",
                        "main_enemy_highlight_stage_5.png",
                        "main_enemy_stage_6.png",
                        "main_enemy_stage_7.png",
                        "main_bg_gradation.png",
                        "main_bg_horror.png",
                        "main_bg_lightning.png",
                        "main_bg_rain.png",
                        "main_bg_snow.png",
                        "main_bg_bubble.png",
                        "main_gameover_%s.png",
                        "main_clear_%s.png",
                        "main_all_%s.png",
                        "main_taptostart_%s.png",
                        "help_frame_%s.png",
                        "help_normal_%s.png",
                        "help_text_clear_%s.png",
                        "help_warning_%s.png",
                        "help_text_revive_%s.png",
                        "ending_btn_1_%s.png",
                        "ending_btn_2_%s.png",
                        "revive_disk.png",
                        "revive_text_revive_%s.png",
                        "revive_btn_skip_%s.png"})},
        {"tutorial_image.plist", "tutorial_image.png",
         bothLanguages({"tutorial_btn_skip_%s.png", "tutorial_text_tutorial_%s.png", "tutorial_finger_1.png",
                        "tutorial_finger_2.png", "tutorial_help_%s.png", "tutorial_help_title_%s.png",
                        "tutorial_help_start_%s.png", "tutorial_skip_text_%s.png",
                        "tutorial_skip_btn_no_%s.png", "tutorial_skip_btn_yes_%s.png",
                        "tutorial_text_success_%s.png", "tutorial_btn_game_%s.png", "tutorial_bumper_top.png",
                        "tutorial_bumper_bottom.png", "tutorial_result_success_%s.png",
                        "tutorial_result_fail_%s.png", "tutorial_text_top_%s.png",
                        "tutorial_text_bottom_%s.png", "tutorial_text_enemy_%s.png"})},
    };
}

TEST_F(AssetsTest, EveryAtlasLoadsAndHoldsItsFramesInsideItsTexture) {
    // Gathers names over the atlases. It lives outside the loop so that a name repeated in a later
    // atlas is noticed.
    std::set<std::string> seen;
    for (const auto& c : atlasCases()) {
        SCOPED_TRACE(c.plist);
        Atlas atlas;
        ASSERT_TRUE(loadAtlas(c.plist, &atlas));
        EXPECT_EQ(atlas.texture, c.texture);
        Surface tex = loadRgba(imagePath(atlas.texture));
        ASSERT_TRUE(tex) << IMG_GetError();
        // The plist states the texture's size separately from the picture itself. Frame rectangles
        // are checked against the stated size below, so the two must agree.
        EXPECT_EQ(tex->w, atlas.width);
        EXPECT_EQ(tex->h, atlas.height);
        for (const auto& name : c.frames) {
            SCOPED_TRACE(name);
            // Stops the test here if the name is missing, since the lookup that follows would
            // throw.
            ASSERT_TRUE(atlas.frames.count(name));
            const Frame& f = atlas.frames.at(name);
            // A rotated frame lies on its side in the texture, so its width and height swap before
            // the bounds are checked.
            const int texW = f.rotated ? f.h : f.w;
            const int texH = f.rotated ? f.w : f.h;
            EXPECT_GE(f.x, 0);
            EXPECT_GE(f.y, 0);
            EXPECT_LE(f.x + texW, atlas.width);
            EXPECT_LE(f.y + texH, atlas.height);
            EXPECT_GT(f.w, 0);
            EXPECT_GT(f.h, 0);
            // Trimming empty borders can only make a frame smaller than its source picture.
            EXPECT_LE(f.w, f.sourceW);
            EXPECT_LE(f.h, f.sourceH);
            // Frame names are unique across atlases: the game keeps all of them in one cache.
            EXPECT_TRUE(seen.insert(name).second) << "frame in two atlases";
        }
        // Frames of an atlas never overlap in the texture.
        std::vector<const Frame*> all;
        // Takes the frames found in the file, including any that the list of expected names leaves
        // out.
        for (auto& [n, f] : atlas.frames)
            all.push_back(&f);
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j) {
                const Frame& a = *all[i];
                const Frame& b = *all[j];
                // Two rectangles are apart when one ends at or before the start of the other on
                // either axis. Edges that touch count as apart: x 0 with width 10 and a neighbour
                // at x 10 pass.
                const bool apart =
                    a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << "overlapping frames";
            }
    }
}

// A picture with words comes in both languages, at one size, so the code can pick either and lay it out
// the same way.
TEST_F(AssetsTest, EveryWordPictureHasItsPairInTheOtherLanguage) {
    // Both directions are listed, so a picture is caught whichever of its two languages is the
    // missing one.
    const std::pair<std::string, std::string> suffixes[] = {{"_jp.png", "_en.png"}, {"_en.png", "_jp.png"}};
    int pairs = 0;
    for (const auto& c : atlasCases()) {
        SCOPED_TRACE(c.plist);
        Atlas atlas;
        ASSERT_TRUE(loadAtlas(c.plist, &atlas));
        for (const auto& [name, frame] : atlas.frames) {
            for (const auto& [own, other] : suffixes) {
                // The length test comes first because the sizes are unsigned: for a name shorter
                // than the suffix the subtraction would wrap round.
                if (name.size() <= own.size() || name.compare(name.size() - own.size(), own.size(), own) != 0)
                    continue;
                // Swaps just the ending, so "main_clear_jp.png" looks for "main_clear_en.png".
                const std::string twin = name.substr(0, name.size() - own.size()) + other;
                ASSERT_TRUE(atlas.frames.count(twin)) << name << " has no " << twin;
                // Compares the untrimmed sizes, because different words leave different borders to
                // trim.
                EXPECT_EQ(frame.sourceW, atlas.frames.at(twin).sourceW) << name;
                EXPECT_EQ(frame.sourceH, atlas.frames.at(twin).sourceH) << name;
                ++pairs;
            }
        }
    }
    // Guards against a run that compares nothing, for instance if the suffixes no longer matched
    // any frame. A complete pair adds two to the count, once from each side.
    EXPECT_GT(pairs, 0);
}

// The engine's own loaders read the same files: every frame is found by name with its size in points.
TEST_F(AssetsTest, EngineSpriteFrameCacheFindsEveryFrame) {
    // The cache is shared by the whole process. Emptying it first keeps frames loaded elsewhere
    // from hiding one that these files lack.
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->removeAll();
    for (const auto& c : atlasCases()) {
        SCOPED_TRACE(c.plist);
        cache->addSpriteFramesWithFile(imagePath(c.plist));
        Atlas atlas;
        ASSERT_TRUE(loadAtlas(c.plist, &atlas));
        for (const auto& name : c.frames) {
            engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            // The plist counts pixels and the engine counts points, with two pixels to a point: a
            // source width of 10 pixels must read as 5.
            EXPECT_FLOAT_EQ(frame->getOriginalSize().width, atlas.frames.at(name).sourceW / 2.0f) << name;
            EXPECT_FLOAT_EQ(frame->getOriginalSize().height, atlas.frames.at(name).sourceH / 2.0f) << name;
        }
    }
    // Empties both caches before draining the pool, so the objects of this test do not linger into
    // the next one.
    cache->removeAll();
    engine::TextureCache::getInstance()->removeAll();
    engine::AutoreleasePool::getInstance().drain();
}

// Loads one frame of any atlas as its own surface, in points (source size / 2).
struct FramePicture {
    // Null when the frame could not be provided, so callers assert it first. The surface has the
    // frame's trimmed pixels, while the sizes beside it are those of the untrimmed source.
    Surface pixels;
    double widthPt = 0, heightPt = 0;
};

FramePicture loadFrame(const std::string& name) {
    // Atlases and textures are read once for the whole run: many tests look at single frames.
    static std::map<std::string, std::pair<Atlas, Surface>> loaded;
    for (const auto& c : atlasCases()) {
        auto it = loaded.find(c.plist);
        if (it == loaded.end()) {
            Atlas atlas;
            // An atlas that does not load is passed over and not stored, so a later call tries it
            // again.
            if (!loadAtlas(c.plist, &atlas))
                continue;
            Surface tex = loadRgba(imagePath(atlas.texture));
            // The texture is stored even if it is null. The check before the copy below then turns
            // that into an empty result.
            it = loaded.emplace(c.plist, std::make_pair(std::move(atlas), std::move(tex))).first;
        }
        const Atlas& atlas = it->second.first;
        SDL_Surface* tex = it->second.second.get();
        if (!atlas.frames.count(name))
            continue;
        const Frame& f = atlas.frames.at(name);
        // A plain copy of a rotated frame would give a picture lying on its side, so such a frame
        // counts as not available.
        if (!tex || f.rotated)
            return {};
        Surface out(SDL_CreateRGBSurfaceWithFormat(0, f.w, f.h, 32, SDL_PIXELFORMAT_RGBA32));
        SDL_Rect src{f.x, f.y, f.w, f.h};
        // Copies colour and alpha as they are. With blending on, the alpha would be mixed into the
        // colour, and the tests that read pixels would see altered values.
        SDL_SetSurfaceBlendMode(tex, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(tex, &src, out.get(), nullptr);
        return {std::move(out), f.sourceW / 2.0, f.sourceH / 2.0};
    }
    return {};
}

struct SizeCase {
    const char* frame;
    double w, h;
};

// The sizes that set the difficulty of the stages and the layout of the screens, in points.
const SizeCase kSizes[] = {
    {"main_rope.png", 5, 5},
    {"main_enemy_stage_1.png", 36, 440},
    {"main_enemy_stage_4.png", 96, 480},
    {"main_enemy_stage_2.png", 20, 20},
    {"main_enemy_stage_3.png", 96, 96},
    {"main_enemy_stage_5_1.png", 90, 290},
    {"main_enemy_stage_5_2.png", 90, 290},
    {"main_enemy_stage_6.png", 14, 36},
    {"main_enemy_stage_7.png", 110, 14},
    {"main_gauge.png", 320, 5},
    {"select_btn_frame.png", 160, 24},
    {"splash_frame.png", 310, 372},
    {"tutorial_bumper_top.png", 320, 16},
    {"tutorial_bumper_bottom.png", 320, 16},
};

TEST_F(AssetsTest, FramesHaveTheirDesignSizes) {
    for (const auto& c : kSizes) {
        SCOPED_TRACE(c.frame);
        FramePicture p = loadFrame(c.frame);
        ASSERT_TRUE(p.pixels);
        // Exact comparison is fine because the sizes are whole pixels halved, which a double holds
        // without rounding.
        EXPECT_DOUBLE_EQ(p.widthPt, c.w);
        EXPECT_DOUBLE_EQ(p.heightPt, c.h);
    }
}

TEST_F(AssetsTest, HighlightsAreLargerThanTheirObstacles) {
    // The last row checks the glow against the standing spire. The hanging one has the same design
    // size, so it needs no row of its own.
    const std::pair<const char*, const char*> pairs[] = {
        {"main_rope_highlight.png", "main_rope.png"},
        {"main_enemy_highlight_stage_1.png", "main_enemy_stage_1.png"},
        {"main_enemy_highlight_stage_2.png", "main_enemy_stage_2.png"},
        {"main_enemy_highlight_stage_5.png", "main_enemy_stage_5_1.png"},
    };
    for (const auto& [glow, obstacle] : pairs) {
        SCOPED_TRACE(glow);
        FramePicture g = loadFrame(glow);
        FramePicture o = loadFrame(obstacle);
        ASSERT_TRUE(g.pixels && o.pixels);
        EXPECT_GT(g.widthPt, o.widthPt);
        EXPECT_GT(g.heightPt, o.heightPt);
    }
}

// Pictures that the code colours must be white or grey, so the tint alone gives their colour.
TEST_F(AssetsTest, TintedPicturesAreWhiteOrGrey) {
    const char* tinted[] = {"main_rope.png",
                            "main_rope_highlight.png",
                            "main_mark_line_broken.png",
                            "main_gauge.png",
                            "main_enemy_stage_1.png",
                            "main_enemy_highlight_stage_1.png",
                            "main_enemy_stage_2.png",
                            "main_enemy_highlight_stage_2.png",
                            "main_enemy_stage_3.png",
                            "main_enemy_stage_4.png",
                            "main_enemy_stage_5_1.png",
                            "main_enemy_stage_5_2.png",
                            "main_enemy_highlight_stage_5.png",
                            "main_enemy_stage_6.png",
                            "main_enemy_stage_7.png",
                            "main_bg_gradation.png",
                            "main_bg_rain.png",
                            "main_bg_snow.png",
                            "main_bg_bubble.png",
                            "main_bg_lightning.png",
                            "revive_disk.png",
                            "select_btn_frame.png",
                            "select_icon_base.png",
                            "select_btn_text_1_jp.png",
                            "select_btn_text_1_en.png",
                            "tutorial_bumper_top.png"};
    for (const char* name : tinted) {
        SCOPED_TRACE(name);
        FramePicture p = loadFrame(name);
        ASSERT_TRUE(p.pixels);
        // Two counts, because a fully transparent picture would pass the colour check without a
        // single pixel being looked at.
        int visible = 0, light = 0;
        for (int y = 0; y < p.pixels->h; ++y)
            for (int x = 0; x < p.pixels->w; ++x) {
                SDL_Color c = pixelAt(p.pixels.get(), x, y);
                // The colour stored in a fully transparent pixel can't be seen, so it is left out
                // of the check.
                if (c.a == 0)
                    continue;
                ++visible;
                // Red alone is enough to judge brightness, since the assertion below demands that
                // the three channels are equal.
                if (c.r > 200)
                    ++light;
                // Stops at the first coloured pixel, so a wrongly coloured picture does not flood
                // the log with a failure for each one.
                ASSERT_TRUE(c.r == c.g && c.g == c.b) << "coloured pixel at " << x << "," << y;
            }
        EXPECT_GT(visible, 0);
        EXPECT_GT(light, 0) << "nothing light enough to take a tint";
    }
}

TEST_F(AssetsTest, ShadeFadesFromOpaqueAtItsTopEdgeToClear) {
    FramePicture p = loadFrame("main_bg_gradation.png");
    ASSERT_TRUE(p.pixels);
    // Samples the middle column alone. The checks cover the top row, the bottom row and the steps
    // between them.
    const int x = p.pixels->w / 2;
    EXPECT_GE(pixelAt(p.pixels.get(), x, 0).a, 250);
    EXPECT_LE(pixelAt(p.pixels.get(), x, p.pixels->h - 1).a, 5);
    // Starts at row 1 because each row is compared with the one above. Equal neighbours are
    // allowed, but alpha may not rise on the way down.
    for (int y = 1; y < p.pixels->h; ++y)
        ASSERT_LE(pixelAt(p.pixels.get(), x, y).a, pixelAt(p.pixels.get(), x, y - 1).a) << "row " << y;
}

TEST_F(AssetsTest, HangingSpireIsTheStandingOneFlipped) {
    FramePicture up = loadFrame("main_enemy_stage_5_1.png");
    FramePicture down = loadFrame("main_enemy_stage_5_2.png");
    ASSERT_TRUE(up.pixels && down.pixels);
    // The loop reads both pictures with the same coordinates, so differing sizes must end the test
    // before it.
    ASSERT_EQ(up.pixels->w, down.pixels->w);
    ASSERT_EQ(up.pixels->h, down.pixels->h);
    const int h = up.pixels->h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < up.pixels->w; ++x) {
            SDL_Color a = pixelAt(up.pixels.get(), x, y);
            // Row y of one picture is matched with row h - 1 - y of the other, so the top row
            // meets the bottom one. Columns are not mirrored.
            SDL_Color b = pixelAt(down.pixels.get(), x, h - 1 - y);
            // Compares red and alpha. Red can speak for the other channels because the tint test
            // requires both spires to be grey where they are visible.
            ASSERT_TRUE(a.r == b.r && a.a == b.a) << x << "," << y;
        }
}

TEST_F(AssetsTest, DartPointsUp) {
    FramePicture p = loadFrame("main_enemy_stage_6.png");
    ASSERT_TRUE(p.pixels);
    // Counts the pixels in a row that are more than half opaque, which leaves out the faint part
    // of a smoothed edge.
    auto rowInk = [&](int y) {
        int n = 0;
        for (int x = 0; x < p.pixels->w; ++x)
            n += pixelAt(p.pixels.get(), x, y).a > 128;
        return n;
    };
    // Narrow at the top, widest near its turning point 35 % up from the bottom.
    const int turning = static_cast<int>(p.pixels->h * 0.65);
    // Rows count down from the top, so 35 % up from the bottom is 65 % down: row 46 of a picture
    // 72 pixels high. There the dart must fill at least nine tenths of the width.
    EXPECT_LT(rowInk(2), rowInk(turning));
    EXPECT_GE(rowInk(turning), p.pixels->w * 9 / 10);
}

// ---------------------------------------------------------------------------------------------------------
// Fonts

// The texts the game draws with its TrueType font, as the code formats them (placeholders included).
const char* const kGameTexts[] = {
    "目指せスコア\n%d",
    "自己ベスト\n%d",
    "目指せハイスコア",
    "ステージ%d",
    "level %d",
    "Lv%d",
    "ステージクリアまで\nあと %d",
    "動画視聴に失敗しました",
    "深海",
    "雪国",
    "雷雨",
    "灼熱",
    "辺獄",
    "幻想",
    "DEAP SEA",
    "SNOW",
    "STORM",
    "SUN",
    "LIMBO",
    "CHROMA",
    "ピルネト",
    "0123456789",
};

// Code points of a UTF-8 string.
std::vector<Uint32> codePoints(const std::string& s) {
    // Expects well-formed UTF-8, since continuation bytes are read without a check. This holds for
    // the literals and table texts passed in here.
    std::vector<Uint32> out;
    for (size_t i = 0; i < s.size();) {
        // Goes through unsigned char because char may be signed, and a negative value would count
        // as below 0x80.
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading bits of the first byte give the length: 0 means one byte, 110 two, 1110
        // three, and what remains is taken as four.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // Keeps the payload bits of the first byte, and the loop adds six from each byte after it.
        // For E6 B7 B1 this gives 6, then 1B7, then 6DF1, the code point of 深.
        Uint32 cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < len; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += len;
    }
    return out;
}

struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontDeleter>;

TEST_F(AssetsTest, MainFontCoversEveryGameTextAndRenders) {
    // The size has no bearing on which glyphs exist. It matters for the width check at the end.
    Font font(TTF_OpenFont(fontPath("main_font.ttf").c_str(), 24));
    ASSERT_TRUE(font) << TTF_GetError();
    for (const char* text : kGameTexts) {
        for (Uint32 cp : codePoints(text)) {
            // A newline splits the text into lines and is not drawn, so the font needs no glyph
            // for it.
            if (cp == '\n')
                continue;
            EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), cp)) << "U+" << std::hex << cp << " in " << text;
        }
    }
    // The range 0x20 to 0x7E is printable ASCII, which covers what the numeric placeholders expand
    // to.
    for (Uint32 cp = 0x20; cp < 0x7F; ++cp)
        EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), cp)) << cp;
    Surface text(TTF_RenderUTF8_Blended(font.get(), "ステージクリアまで", SDL_Color{0, 0, 0, 255}));
    ASSERT_TRUE(text) << TTF_GetError();
    // The text has nine full-width characters, about 216 pixels if each is 24 wide. Asking for
    // more than 192 leaves some slack and still fails if characters are dropped or collapsed.
    EXPECT_GT(text->w, 24 * 8);
}

// Every text of the game's string table, in both languages, is drawn from glyphs of the shipped font.
TEST_F(AssetsTest, MainFontCoversTheStringTableInBothLanguages) {
    Font font(TTF_OpenFont(fontPath("main_font.ttf").c_str(), 24));
    ASSERT_TRUE(font) << TTF_GetError();
    // Walks the table itself, so a text added there is covered without a change to this test.
    for (const GameTextEntry& entry : GameText::entries()) {
        for (const char* text : {entry.japanese, entry.english}) {
            for (Uint32 cp : codePoints(text)) {
                if (cp == '\n')
                    continue;
                EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), cp))
                    << "U+" << std::hex << cp << " in " << text;
            }
        }
    }
}

TEST_F(AssetsTest, SansFontCoversLatinText) {
    Font font(TTF_OpenFont(fontPath("arial.ttf").c_str(), 27));
    ASSERT_TRUE(font) << TTF_GetError();
    for (Uint32 cp = 0x20; cp < 0x7F; ++cp)
        EXPECT_TRUE(TTF_GlyphIsProvided32(font.get(), cp)) << cp;
}

TEST_F(AssetsTest, FontLicencesShipBesideTheFonts) {
    for (const char* name : {"main_font_OFL.txt", "arial_OFL.txt"}) {
        std::ifstream in(fontPath(name));
        std::stringstream text;
        // For a file that is missing the stream stays empty, so the search below fails and names
        // it.
        text << in.rdbuf();
        EXPECT_NE(text.str().find("SIL OPEN FONT LICENSE"), std::string::npos) << name;
    }
}

struct BitmapFont {
    int lineHeight = 0, scaleW = 0, scaleH = 0, pages = 0;
    std::string page;
    std::map<int, SDL_Rect> chars;
};

// The value of key=... in a BMFont line, or "" when absent.
std::string field(const std::string& line, const std::string& key) {
    // The space in front keeps a key from matching the end of a longer one: "id" must not be found
    // inside "width=".
    const std::string k = " " + key + "=";
    // The line gets a leading space too, so that a key at its very start can match.
    size_t at = (" " + line).find(k);
    if (at == std::string::npos)
        return "";
    // The match was found in a string one character longer than the line, hence the minus one. For
    // "char id=48" the match is at 5 and the key has 4 characters, so the value starts at 8.
    at += k.size() - 1;
    // A quoted value runs to its closing quote and may contain spaces, as file names can.
    if (line[at] == '"')
        return line.substr(at + 1, line.find('"', at + 1) - at - 1);
    // For the last value on a line find returns npos. The resulting count is huge, and substr cuts
    // it off at the end of the line.
    return line.substr(at, line.find(' ', at) - at);
}

bool loadBitmapFont(const std::string& name, BitmapFont* font) {
    std::ifstream in(fontPath(name));
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        // The space after each word matters: "char " must not match a "chars count=" line.
        if (line.rfind("common ", 0) == 0) {
            // atoi turns a missing field into 0, which the checks on line height and page count
            // then reject.
            font->lineHeight = std::atoi(field(line, "lineHeight").c_str());
            font->scaleW = std::atoi(field(line, "scaleW").c_str());
            font->scaleH = std::atoi(field(line, "scaleH").c_str());
            font->pages = std::atoi(field(line, "pages").c_str());
        } else if (line.rfind("page ", 0) == 0) {
            // A later page line would replace this name. The test asks for exactly one page, so a
            // single name is enough.
            font->page = field(line, "file");
        } else if (line.rfind("char ", 0) == 0) {
            font->chars[std::atoi(field(line, "id").c_str())] =
                SDL_Rect{std::atoi(field(line, "x").c_str()), std::atoi(field(line, "y").c_str()),
                         std::atoi(field(line, "width").c_str()), std::atoi(field(line, "height").c_str())};
        }
    }
    return true;
}

struct BitmapFontCase {
    const char* file;
    const char* chars;
    bool plainWhite;  // every glyph pixel white; otherwise white fill inside a dark rim
};

const BitmapFontCase kBitmapFonts[] = {
    {"score_font.fnt", "0123456789/", false},
    {"help_score_font.fnt", "0123456789", true},
};

TEST_F(AssetsTest, BitmapFontsHaveWhiteGlyphsForEveryCharacter) {
    for (const auto& c : kBitmapFonts) {
        SCOPED_TRACE(c.file);
        BitmapFont font;
        ASSERT_TRUE(loadBitmapFont(c.file, &font));
        EXPECT_EQ(font.pages, 1);
        EXPECT_GT(font.lineHeight, 0);
        Surface page = loadRgba(fontPath(font.page));
        ASSERT_TRUE(page) << IMG_GetError();
        EXPECT_EQ(page->w, font.scaleW);
        EXPECT_EQ(page->h, font.scaleH);
        for (const char* ch = c.chars; *ch; ++ch) {
            SCOPED_TRACE(std::string(1, *ch));
            // The file lists glyphs by code point. For the digits and the slash this equals the
            // char value, so it can serve as the key directly.
            ASSERT_TRUE(font.chars.count(*ch));
            const SDL_Rect r = font.chars.at(*ch);
            // These bounds are ASSERTs because the loop below reads the page at these coordinates
            // without a check of its own.
            ASSERT_GT(r.w, 0);
            ASSERT_LE(r.h, font.lineHeight);
            ASSERT_LE(r.x + r.w, page->w);
            ASSERT_LE(r.y + r.h, page->h);
            int white = 0;
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    SDL_Color px = pixelAt(page.get(), x, y);
                    // Transparent pixels are skipped whatever their colour. The rest count as
                    // white or, in the font with a rim, may also be dark.
                    if (px.a == 0)
                        continue;
                    if (px.r == 255 && px.g == 255 && px.b == 255)
                        ++white;
                    if (c.plainWhite) {
                        ASSERT_TRUE(px.r == 255 && px.g == 255 && px.b == 255);
                    }
                }
            // Ensures the glyph shows at least one pure white pixel, so an empty rectangle does
            // not pass for a character.
            EXPECT_GT(white, 0);
        }
    }
}

TEST_F(AssetsTest, EngineParsesTheBitmapFonts) {
    for (const auto& c : kBitmapFonts) {
        SCOPED_TRACE(c.file);
        std::ifstream in(fontPath(c.file));
        std::stringstream text;
        text << in.rdbuf();
        // Runs the engine's parser on the same files, which shows that it accepts what the simple
        // reader above accepted.
        const auto font = engine::parseBMFont(text.str(), c.file);
        ASSERT_TRUE(font.has_value());
        ASSERT_EQ(font->pages.size(), 1u);
        for (const char* ch = c.chars; *ch; ++ch)
            EXPECT_NE(font->glyph(static_cast<uint32_t>(*ch)), nullptr) << *ch;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Sounds

TEST_F(AssetsTest, SoundsDecodeAndLastUnderASecond) {
    ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // The mixer may open with other settings than those requested, so the length is worked out
    // from what it reports.
    ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
    // With the requested settings this is 44100 * 2 channels * 2 bytes = 176400.
    const int bytesPerSecond = freq * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    for (const char* name : {"btn_tap.mp3", "coin03.mp3", "SE_gameover.mp3"}) {
        SCOPED_TRACE(name);
        Mix_Chunk* chunk = Mix_LoadWAV(soundPath(name).c_str());
        ASSERT_TRUE(chunk) << Mix_GetError();
        // The chunk is already decoded to the output format, so its byte length converts straight
        // to time: 88200 bytes at that rate last half a second.
        const double seconds = static_cast<double>(chunk->alen) / bytesPerSecond;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 1.0);
        // Not silent: some sample reaches a tenth of full scale.
        const auto* samples = reinterpret_cast<const Sint16*>(chunk->abuf);
        int peak = 0;
        // alen counts bytes and a sample takes two, so half of it is the number of samples over
        // both channels.
        for (Uint32 i = 0; i < chunk->alen / 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        // Full scale for 16-bit samples is 32768, a tenth of which is 3276.8.
        EXPECT_GT(peak, 3276);
        // The chunk is freed inside the loop, before Mix_CloseAudio shuts the mixer down.
        Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
}

// ---------------------------------------------------------------------------------------------------------
// Collision shapes

struct Point {
    double x, y;
};

// One body outline from the plist. The anchor is a fraction of the size, the size is in points,
// and polygon vertices are measured from the anchor with y pointing up.
struct Shape {
    double anchorX = 0, anchorY = 0, width = 0, height = 0;
    std::vector<std::vector<Point>> polygons;
};

// Returns false at the first entry that does not have the expected form. The map may already hold
// earlier shapes by then, so callers must not use it after a failure.
bool loadShapes(std::map<std::string, Shape>* shapes) {
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(imagePath("main_player_body.plist").c_str()) != tinyxml2::XML_SUCCESS)
        return false;
    auto* root = doc.FirstChildElement("plist");
    auto top = entries(root ? root->FirstChildElement("dict") : nullptr);
    if (!top.count("bodies"))
        return false;
    for (auto& [name, body] : entries(top["bodies"])) {
        auto b = entries(body);
        Shape s;
        // A missing key is passed on as null, which numbers turns into an empty list. The size
        // check below then covers missing and malformed values together.
        auto anchor = numbers(b.count("anchorpoint") ? b["anchorpoint"]->GetText() : nullptr);
        auto size = numbers(b.count("size") ? b["size"]->GetText() : nullptr);
        if (anchor.size() != 2 || size.size() != 2 || !b.count("fixtures"))
            return false;
        s.anchorX = anchor[0];
        s.anchorY = anchor[1];
        s.width = size[0];
        s.height = size[1];
        for (auto* fixture = b["fixtures"]->FirstChildElement("dict"); fixture;
             fixture = fixture->NextSiblingElement("dict")) {
            auto f = entries(fixture);
            // Accepts polygon fixtures alone, because the checks that follow are about corners and
            // area.
            if (!f.count("polygons"))
                return false;
            for (auto* poly = f["polygons"]->FirstChildElement("array"); poly;
                 poly = poly->NextSiblingElement("array")) {
                std::vector<Point> pts;
                for (auto* v = poly->FirstChildElement("string"); v; v = v->NextSiblingElement("string")) {
                    auto xy = numbers(v->GetText());
                    if (xy.size() != 2)
                        return false;
                    pts.push_back({xy[0], xy[1]});
                }
                s.polygons.push_back(pts);
            }
        }
        (*shapes)[name] = s;
    }
    return true;
}

// Twice the signed area of the triangle o, a, b. With y pointing up it is positive for a left
// turn: (0,0), (1,0), (1,1) gives 1 * 1 - 0 * 1 = 1.
double cross(Point o, Point a, Point b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

TEST_F(AssetsTest, BodyShapesAreConvexSmallAndInsideTheirPictures) {
    std::map<std::string, Shape> shapes;
    ASSERT_TRUE(loadShapes(&shapes));
    const std::pair<const char*, const char*> expected[] = {
        {"main_rope", "main_rope.png"},
        {"main_enemy_stage_5_1", "main_enemy_stage_5_1.png"},
        {"main_enemy_stage_5_2", "main_enemy_stage_5_2.png"},
    };
    for (const auto& [name, frame] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(shapes.count(name));
        const Shape& s = shapes.at(name);
        FramePicture picture = loadFrame(frame);
        ASSERT_TRUE(picture.pixels);
        EXPECT_DOUBLE_EQ(s.width, picture.widthPt);
        EXPECT_DOUBLE_EQ(s.height, picture.heightPt);
        ASSERT_FALSE(s.polygons.empty());
        // The picture's edges as seen from the anchor. A width of 90 with an anchor of 0.5 gives
        // -45 and 45, and vertices must stay within them.
        const double left = -s.anchorX * s.width, right = (1 - s.anchorX) * s.width;
        const double bottom = -s.anchorY * s.height, top = (1 - s.anchorY) * s.height;
        double area = 0;
        for (const auto& poly : s.polygons) {
            ASSERT_GE(poly.size(), 3u);
            // Box2D allows at most eight vertices in a polygon by default.
            EXPECT_LE(poly.size(), 8u);
            const size_t n = poly.size();
            // Becomes the mean of the vertices, which lies inside a convex polygon. The sample
            // points below depend on that.
            Point centre{0, 0};
            // Indices wrap modulo n, so the turns and edges that run across the end of the list
            // are checked too.
            for (size_t i = 0; i < n; ++i) {
                // Convex and counter-clockwise: every turn is to the left.
                EXPECT_GT(cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]), 1e-6) << "vertex " << i;
                EXPECT_GE(poly[i].x, left);
                EXPECT_LE(poly[i].x, right);
                EXPECT_GE(poly[i].y, bottom);
                EXPECT_LE(poly[i].y, top);
                // The shoelace sum. It adds up twice the area, positive for counter-clockwise
                // order, and is halved after the last polygon.
                area += poly[i].x * poly[(i + 1) % n].y - poly[(i + 1) % n].x * poly[i].y;
                centre.x += poly[i].x / n;
                centre.y += poly[i].y / n;
            }
            // The shape follows the picture: its inner points fall on solid pixels.
            for (size_t i = 0; i <= n; ++i) {
                // The extra pass with i equal to n tests the centre. The others test a point 70 %
                // of the way from the centre to a vertex, which stays clear of the soft edge.
                Point p = i == n ? centre
                                 : Point{centre.x + (poly[i].x - centre.x) * 0.7,
                                         centre.y + (poly[i].y - centre.y) * 0.7};
                // Converts points to pixels at two per point. With left at -45, an x of 0 lands on
                // column 90.
                const int px = static_cast<int>((p.x - left) * 2);
                // Picture rows run downwards while shape y runs upwards, so the distance is taken
                // from the top edge.
                const int py = static_cast<int>((top - p.y) * 2);
                // Must hold before the pixel is read, since pixelAt does not check its
                // coordinates.
                ASSERT_TRUE(px >= 0 && py >= 0 && px < picture.pixels->w && py < picture.pixels->h);
                EXPECT_GT(pixelAt(picture.pixels.get(), px, py).a, 128) << "point " << p.x << "," << p.y;
            }
        }
        // Together the polygons cover most of the picture's solid part, not a sliver of it.
        int solid = 0;
        for (int y = 0; y < picture.pixels->h; ++y)
            for (int x = 0; x < picture.pixels->w; ++x)
                solid += pixelAt(picture.pixels.get(), x, y).a > 128;
        // Four pixels make one square point, so this puts the pixel count in the same unit as the
        // polygon area.
        const double solidArea = solid / 4.0;
        // Allows a tenth either way, because straight edges only approximate a curved outline.
        // Polygons that overlapped would be counted twice and push the sum up.
        EXPECT_NEAR(area / 2, solidArea, solidArea * 0.1);
    }
}

// The engine's shape cache reads the file and gives Box2D bodies that stand where the pictures are.
TEST_F(AssetsTest, EngineShapeCacheBuildsBodiesOverTheSolidPicture) {
    auto* cache = engine::PhysicsShapeCache::getInstance();
    // The shape cache is shared, so old entries are removed to make sure the bodies below come
    // from this file.
    cache->removeAllShapes();
    ASSERT_TRUE(cache->addShapesWithFile(imagePath("main_player_body.plist")));
    std::map<std::string, Shape> shapes;
    // The test's own reader supplies the sizes and anchors against which the engine's result is
    // checked.
    ASSERT_TRUE(loadShapes(&shapes));
    // The world is not stepped, so bodies stay where they are created. They are freed with the
    // world at the end of the test.
    b2World world(b2Vec2(0, 0));
    for (const auto& [name, frame] : std::vector<std::pair<std::string, std::string>>{
             {"main_rope", "main_rope.png"},
             {"main_enemy_stage_5_1", "main_enemy_stage_5_1.png"},
             {"main_enemy_stage_5_2", "main_enemy_stage_5_2.png"}}) {
        SCOPED_TRACE(name);
        const Shape& s = shapes.at(name);
        const engine::Vec2 anchor = cache->anchorPointForShape(name);
        EXPECT_FLOAT_EQ(anchor.x, static_cast<float>(s.anchorX));
        EXPECT_FLOAT_EQ(anchor.y, static_cast<float>(s.anchorY));
        // The default definition puts the body at the origin without rotation. World coordinates
        // are then the same as coordinates measured from the anchor, which is what TestPoint is
        // given below.
        b2BodyDef def;
        b2Body* body = world.CreateBody(&def);
        ASSERT_TRUE(cache->addFixturesToBody(body, name));
        FramePicture picture = loadFrame(frame);
        ASSERT_TRUE(picture.pixels);
        // Sample the picture on a grid: solid pixels well inside the outline are inside a fixture, clear
        // pixels are outside every fixture.
        int checked = 0, solid = 0;
        // Small pictures are sampled at every pixel and large ones at every third. The rope, 5
        // points wide, gets a step of 1 and the spires, 90 points wide, a step of 3.
        const int step = picture.pixels->w < 40 ? 1 : 3;
        // Leaves out the outermost rows and columns, so the neighbour lookup further down stays
        // inside the picture.
        for (int y = 1; y < picture.pixels->h - 1; y += step)
            for (int x = 1; x < picture.pixels->w - 1; x += step) {
                const Uint8 a = pixelAt(picture.pixels.get(), x, y).a;
                if (a != 0 && a != 255)
                    continue;  // edge pixels
                // A pixel is half a point wide, so its centre lies 0.25 further on: column 0 is at
                // 0.25 before the anchor is subtracted.
                const double px = x / 2.0 + 0.25 - s.anchorX * s.width;
                // Height minus y turns the row into a height above the bottom, measured at the
                // pixel's upper edge. Subtracting 0.25 moves down to its centre.
                const double py = (picture.pixels->h - y) / 2.0 - 0.25 - s.anchorY * s.height;
                // Box2D works in metres, so the point is divided by the same scale the shape cache
                // exposes.
                const b2Vec2 at(static_cast<float>(px / engine::PhysicsShapeCache::kPointsPerMeter),
                                static_cast<float>(py / engine::PhysicsShapeCache::kPointsPerMeter));
                // A shape may be made of several convex fixtures, and lying in one of them is
                // enough.
                bool inside = false;
                for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
                    inside = inside || f->TestPoint(at);
                // A pixel this far from the edge cannot be on the other side of the outline.
                bool nearEdge = false;
                // Compares the pixel with its eight neighbours. Any difference in alpha means the
                // outline may pass here, where polygon and picture can disagree by a fraction of a
                // pixel.
                for (int dy = -1; dy <= 1 && !nearEdge; ++dy)
                    for (int dx = -1; dx <= 1 && !nearEdge; ++dx)
                        nearEdge = pixelAt(picture.pixels.get(), x + dx, y + dy).a != a;
                if (nearEdge)
                    continue;
                // Tests both directions at once: a solid pixel has to be inside a fixture and a
                // clear one outside.
                EXPECT_EQ(inside, a == 255) << "pixel " << x << "," << y;
                ++checked;
                solid += a == 255;
            }
        EXPECT_GT(solid, 0);
        // Beside a spire there is clear picture; the head's disc fills its square.
        if (s.width > 20) {
            // More pixels checked than solid means that at least one clear pixel was tested, so
            // the outside direction was really exercised.
            EXPECT_GT(checked, solid);
        }
    }
    // Leaves the shared cache empty for whatever test runs next.
    cache->removeAllShapes();
}

}  // namespace
