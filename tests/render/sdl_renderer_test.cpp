// The SDL backend on a software surface: mapping to pixels, letterboxing, batching, blending, screenshots
// and the lifetimes of textures and renderers.
#include "engine/platform/SdlRenderer.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/platform/NullRenderer.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using engine::Vertex;
using render_test::Color4B;

// White under black at alpha 128: 255 * 127 / 255 = 127.
constexpr Color4B kGrey{127, 127, 127, 255};

// Eight pixels a side, which makes a sprite of 4 x 4 points. The caller does not own the texture;
// it lasts until the pool is drained unless something retains it.
engine::Texture2D* solidTexture(const Color4B& color) {
    render_test::SurfacePtr picture = render_test::makePicture(8, 8, color);
    return engine::Texture2D::createWithSurface(picture.get());
}

class SdlRendererTest : public ::testing::Test {
protected:
    // Runs after the test body has ended, so textures still in the pool outlive the renderers that
    // were local to the test.
    void TearDown() override { engine::AutoreleasePool::getInstance().drain(); }
};

// The scale is the smaller of width / 320 and height / 480, and the space left over is split
// evenly. For 800 x 960 that is min(2.5, 2) = 2, a frame 640 wide and bars of (800 - 640) / 2 =
// 80. For 640 x 1200 it is min(2, 2.5) = 2, a frame 960 high and bars of 120.
TEST_F(SdlRendererTest, LetterboxesTheDesignFrameInTheMiddle) {
    const struct {
        int width, height;
        SDL_Rect frame;
        float scale;
    } cases[] = {
        {640, 960, {0, 0, 640, 960}, 2.f},
        {800, 960, {80, 0, 640, 960}, 2.f},    // wider: bars left and right
        {640, 1200, {0, 120, 640, 960}, 2.f},  // taller: bars above and below
        {320, 480, {0, 0, 320, 480}, 1.f},
    };
    for (const auto& c : cases) {
        auto renderer = engine::SdlRenderer::createSoftware(c.width, c.height);
        ASSERT_NE(renderer, nullptr);
        // The design size arrives with the frame, so the rectangle and scale are read only after a
        // frame has begun.
        renderer->beginFrame({320, 480}, render_test::WHITE);
        renderer->endFrame();
        const SDL_Rect& f = renderer->getFrameRect();
        // SDL_Rect is a plain C struct without an equality operator, hence the comparison field by
        // field.
        EXPECT_TRUE(f.x == c.frame.x && f.y == c.frame.y && f.w == c.frame.w && f.h == c.frame.h)
            << c.width << "x" << c.height << ": " << f.x << "," << f.y << " " << f.w << "x" << f.h;
        EXPECT_FLOAT_EQ(renderer->getPixelsPerPoint(), c.scale);

        SDL_Surface* pixels = renderer->getSurface();
        // Inside the frame the clear colour, on the bars black.
        EXPECT_TRUE(
            render_test::near(render_test::readPixel(pixels, c.width / 2, c.height / 2), render_test::WHITE));
        // Samples the middle of the left bar, and only where there is one; without a bar the pixel
        // would belong to the frame and be white.
        if (c.frame.x > 0) {
            EXPECT_TRUE(render_test::near(render_test::readPixel(pixels, c.frame.x / 2, c.height / 2),
                                          render_test::BLACK));
        }
        if (c.frame.y > 0) {
            EXPECT_TRUE(render_test::near(render_test::readPixel(pixels, c.width / 2, c.frame.y / 2),
                                          render_test::BLACK));
        }
        // The design origin is the frame's bottom-left corner.
        const engine::Vec2 origin = renderer->pixelToDesign({float(c.frame.x), float(c.frame.y + c.frame.h)});
        EXPECT_NEAR(origin.x, 0.f, 1e-4f);
        EXPECT_NEAR(origin.y, 0.f, 1e-4f);
        // Pixel rows count downwards and design y upwards, so the frame's top-right pixel corner
        // is the largest design point. On the 800 x 960 target, (720, 0) maps to (320, 480).
        const engine::Vec2 top = renderer->pixelToDesign({float(c.frame.x + c.frame.w), float(c.frame.y)});
        EXPECT_NEAR(top.x, 320.f, 1e-3f);
        EXPECT_NEAR(top.y, 480.f, 1e-3f);
    }
}

TEST_F(SdlRendererTest, NothingIsDrawnOnTheBars) {
    auto renderer = engine::SdlRenderer::createSoftware(800, 960);
    renderer->beginFrame({320, 480}, render_test::WHITE);
    const Color4B red = render_test::RED;
    // A triangle reaching far left of the frame.
    const Vertex tri[3] = {{{-100, 0}, {}, red}, {{100, 0}, {}, red}, {{-100, 480}, {}, red}};
    renderer->drawTriangles(nullptr, tri, 3);
    renderer->endFrame();
    // Both sampled pixels lie inside the triangle's outline. With the frame starting at pixel 80
    // and a scale of 2, (40, 900) is design (-20, 30), on the bar, and (90, 900) is design (5,
    // 30), in the frame. Only clipping at the frame's edge can make them differ.
    EXPECT_TRUE(
        render_test::near(render_test::readPixel(renderer->getSurface(), 40, 900), render_test::BLACK));
    EXPECT_TRUE(render_test::near(render_test::readPixel(renderer->getSurface(), 90, 900), red));
}

TEST_F(SdlRendererTest, UntexturedTrianglesAndFillsBlend) {
    render_test::SoftwareFrame frame;
    engine::SdlRenderer& renderer = frame.renderer();
    renderer.beginFrame({320, 480}, render_test::WHITE);
    const Color4B halfBlack{0, 0, 0, 128};
    // A right triangle with its slanted side along x + y = 100, so (10, 10) is inside and (90, 90)
    // outside. The texture coordinates stay empty because no texture is passed.
    const Vertex tri[3] = {{{0, 0}, {}, halfBlack}, {{100, 0}, {}, halfBlack}, {{0, 100}, {}, halfBlack}};
    renderer.drawTriangles(nullptr, tri, 3);
    renderer.endFrame();
    EXPECT_TRUE(render_test::near(frame.at(10, 10), kGrey)) << render_test::describe(frame.at(10, 10));
    EXPECT_TRUE(render_test::near(frame.at(90, 90), render_test::WHITE));

    // Starting a frame must clear what the last one drew. Otherwise the point (1, 1), inside the
    // earlier triangle, would be darkened twice, to about 63 and not 127.
    renderer.beginFrame({320, 480}, render_test::WHITE);
    renderer.fillFrame(halfBlack);
    renderer.endFrame();
    // Two points next to opposite corners and the centre, so a fill that fell short of the frame
    // would show.
    for (const engine::Vec2& p : {engine::Vec2(1, 1), engine::Vec2(160, 240), engine::Vec2(319, 479)}) {
        EXPECT_TRUE(render_test::near(frame.at(p.x, p.y), kGrey)) << p.x << ", " << p.y;
    }
}

// Sprites of one texture in a row go out together; a change of texture starts a new batch. Both backends
// count the same way.
TEST_F(SdlRendererTest, BatchesFollowTextureChanges) {
    engine::Texture2D* a = solidTexture(render_test::RED);
    engine::Texture2D* b = solidTexture(render_test::BLUE);
    const struct {
        const char* name;
        std::vector<int> textures;  // 0: a, 1: b, per sprite in drawing order
        int batches;
    } cases[] = {
        {"one sprite", {0}, 1},
        {"eight of one texture", {0, 0, 0, 0, 0, 0, 0, 0}, 1},
        {"alternating", {0, 1, 0, 1, 0, 1}, 6},
        {"two runs", {0, 0, 0, 1, 1, 1}, 2},
        {"nothing", {}, 0},
    };
    auto software = engine::SdlRenderer::createSoftware(640, 960);
    engine::NullRenderer null;
    for (const auto& c : cases) {
        // One tree is visited by both backends in turn, so they receive the same drawing calls.
        engine::Node* root = engine::Node::create();
        for (size_t i = 0; i < c.textures.size(); ++i) {
            engine::Sprite* sprite = engine::Sprite::createWithTexture(c.textures[i] ? b : a);
            // Ten points apart with sprites only 4 wide, so neighbours do not cover each other and
            // each can be sampled by itself.
            sprite->setPosition(10.f + 10.f * float(i), 100);
            root->addChild(sprite);
        }
        // The braced list needs one common element type, hence the casts to the base class.
        for (engine::Renderer* renderer :
             {static_cast<engine::Renderer*>(software.get()), static_cast<engine::Renderer*>(&null)}) {
            renderer->beginFrame({320, 480}, render_test::WHITE);
            root->visit(*renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
            renderer->endFrame();
            // Read after endFrame(), when the last run has been sent too. The renderers are shared
            // by the cases, so the count has to start again with each frame: "nothing" expects 0
            // after a case that counted 2.
            EXPECT_EQ(renderer->getBatchCount(), c.batches) << c.name;
        }
        // Each sprite is a quad of two triangles, however the quads are batched.
        EXPECT_EQ(software->getTriangleCount(), int(2 * c.textures.size())) << c.name;
        EXPECT_EQ(null.getTriangleCount(), int(2 * c.textures.size())) << c.name;
        // Both sprites really drew, each with its own texture.
        if (c.name == std::string("alternating")) {
            // The first sprite is at design (10, 100), which is pixel (20, 960 - 200), and the
            // second, 10 points further right, is at pixel (40, 760).
            EXPECT_TRUE(
                render_test::near(render_test::readPixel(software->getSurface(), 20, 760), render_test::RED));
            EXPECT_TRUE(render_test::near(render_test::readPixel(software->getSurface(), 40, 760),
                                          render_test::BLUE));
        }
    }
}

TEST_F(SdlRendererTest, AScreenshotHoldsTheFrame) {
    testing_support::TempDir dir;
    render_test::SoftwareFrame frame;
    engine::Sprite* sprite = engine::Sprite::createWithTexture(solidTexture(render_test::GREEN));
    sprite->setPosition(100, 100);
    frame.draw(sprite);
    ASSERT_TRUE(frame.renderer().saveScreenshot(dir.file("shot.png")));
    render_test::SurfacePtr shot(IMG_Load(dir.file("shot.png").c_str()));
    ASSERT_NE(shot, nullptr);
    // The file holds the target's pixels, 640 x 960, and not the design size of 320 x 480.
    EXPECT_EQ(shot->w, 640);
    EXPECT_EQ(shot->h, 960);
    // Pixel (200, 760) is design (100, 100), the sprite's centre. Pixel (300, 760) is 50 points
    // further right, well past its 4-point width, so the background must show.
    EXPECT_TRUE(render_test::near(render_test::readPixel(shot.get(), 200, 760), render_test::GREEN));
    EXPECT_TRUE(render_test::near(render_test::readPixel(shot.get(), 300, 760), render_test::WHITE));

    render_test::LogCapture log;
    // The folders in this path do not exist in the fresh temporary directory, so the write fails;
    // the result is false and the reason goes to the log.
    EXPECT_FALSE(frame.renderer().saveScreenshot(dir.file("no/such/folder/shot.png")));
    EXPECT_NE(log.text().find("SdlRenderer: cannot write screenshot"), std::string::npos);
}

TEST_F(SdlRendererTest, BadTargetsAreRefused) {
    render_test::LogCapture log;
    // A target without width and a missing window both give a null renderer, so callers have to
    // check what the factories return.
    EXPECT_EQ(engine::SdlRenderer::createSoftware(0, 960), nullptr);
    EXPECT_EQ(engine::SdlRenderer::createForWindow(nullptr, false), nullptr);
    EXPECT_NE(log.text().find("SdlRenderer:"), std::string::npos);
}

// Textures and renderers may go in any order; each backend's upload goes with whichever goes first.
TEST_F(SdlRendererTest, TexturesAndRenderersEndInAnyOrder) {
    for (bool rendererFirst : {true, false}) {
        auto one = engine::SdlRenderer::createSoftware(64, 64);
        auto two = engine::SdlRenderer::createSoftware(64, 64);
        engine::Texture2D* texture = solidTexture(render_test::RED);
        // Retaining first and draining the pool next leaves this test with the only reference, so
        // release() below ends the texture at exactly that point. Draining first would destroy it
        // before it is used.
        texture->retain();
        engine::AutoreleasePool::getInstance().drain();
        const Color4B white = render_test::WHITE;
        const Vertex tri[3] = {{{0, 0}, {0, 0}, white}, {{320, 0}, {1, 0}, white}, {{0, 480}, {0, 1}, white}};
        // Both renderers draw the texture once, so each has its own upload before anything is
        // destroyed.
        for (engine::SdlRenderer* r : {one.get(), two.get()}) {
            r->beginFrame({320, 480}, white);
            r->drawTriangles(texture, tri, 3);
            r->endFrame();
        }
        if (rendererFirst) {
            // This renderer goes while the texture is alive. That must leave the texture usable by
            // the other renderer, which then outlives the texture in its turn.
            one.reset();
            // The other backend still draws with its own copy.
            two->beginFrame({320, 480}, white);
            two->drawTriangles(texture, tri, 3);
            two->endFrame();
            // On a 64 x 64 target the scale is 64 / 480, so the frame is about 43 pixels wide and
            // starts near x = 11. Pixel (20, 60) is then roughly design (70, 30), inside the
            // triangle.
            EXPECT_TRUE(
                render_test::near(render_test::readPixel(two->getSurface(), 20, 60), render_test::RED));
            texture->release();
            two.reset();
        } else {
            // Going mid-frame: its pending triangles are sent before its upload goes.
            two->beginFrame({320, 480}, white);
            two->drawTriangles(texture, tri, 3);
            // The only reference goes between drawTriangles() and endFrame(), so the texture ends
            // while the frame is still open. The red pixel below shows that its triangles were
            // drawn all the same.
            texture->release();
            two->endFrame();
            EXPECT_TRUE(
                render_test::near(render_test::readPixel(two->getSurface(), 20, 60), render_test::RED));
            // Here both renderers outlive the texture, so their teardown must cope with an upload
            // that has already gone.
            one.reset();
            two.reset();
        }
    }
}

TEST_F(SdlRendererTest, ANewPictureInATextureIsUploadedAgain) {
    render_test::SoftwareFrame frame;
    render_test::SurfacePtr red = render_test::makePicture(8, 8, render_test::RED);
    render_test::SurfacePtr blue = render_test::makePicture(8, 8, render_test::BLUE);
    engine::Texture2D* texture = engine::Texture2D::createWithSurface(red.get());
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(100, 100);
    // This first draw matters: it makes the renderer upload the red picture, and without it there
    // would be no old upload for the second draw to replace.
    frame.draw(sprite);
    EXPECT_TRUE(render_test::near(frame.at(100, 100), render_test::RED));
    // The texture object stays the same and the sprite still points to it; only its picture
    // changes. A renderer that recognised textures by object alone would go on showing red.
    ASSERT_TRUE(texture->initWithSurface(blue.get()));
    frame.draw(sprite);
    EXPECT_TRUE(render_test::near(frame.at(100, 100), render_test::BLUE));
}

// A backdrop: quads of opaque colour over the whole frame, first thing drawn. The frame shows them and
// nothing of the clear colour, the bars stay black, and a gradient runs evenly (the software renderer is
// handed flat rows); a backdrop that leaves a gap, or lets the clear through, gets the clear.
TEST_F(SdlRendererTest, AnOpaqueBackdropStandsInForTheClear) {
    const Color4B blue = render_test::BLUE, red = render_test::RED, green = render_test::GREEN;
    // Two triangles spanning y0 to y1, the low colour on the bottom edge and the high one on the
    // top. The quad reaches the frame's right edge unless x1 is given, which one case uses to
    // leave a strip open.
    auto quad = [](float y0, float y1, const Color4B& low, const Color4B& high, float x1 = 320) {
        return std::vector<Vertex>{{{0, y0}, {}, low},  {{x1, y0}, {}, low}, {{0, y1}, {}, high},
                                   {{0, y1}, {}, high}, {{x1, y0}, {}, low}, {{x1, y1}, {}, high}};
    };
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::vector<Vertex>> quads;
        // (x, y) in target pixels and the colour there
        std::vector<std::tuple<int, int, Color4B>> expect;
    };
    const Color4B halfRed{255, 0, 0, 128};
    // Pixel row y shows design height (960 - y) / 2. Row 560 is therefore height 200, halfway
    // between 100 and 300 in the gradient, where blue to green gives (0, 128, 128). Row 550 is
    // height 205, inside the gap from 200 to 210. Column 630 is design x 315, past the narrow
    // quad's edge at 300. Red at alpha 128 over white gives (255, 127, 127).
    const Case cases[] = {
        {"flat parts and a gradient",
         640,
         960,
         {quad(0, 100, blue, blue), quad(100, 300, blue, green), quad(300, 480, green, green)},
         {{320, 959, blue},
          {320, 0, green},
          {320, 560, {0, 128, 128, 255}},
          {0, 800, blue},
          {639, 100, green}}},
        {"letterboxed", 800, 960, {quad(0, 480, red, red)}, {{40, 500, render_test::BLACK}, {400, 500, red}}},
        {"a gap lets the clear show",
         640,
         960,
         {quad(0, 200, red, red), quad(210, 480, red, red)},
         {{320, 550, render_test::WHITE}, {320, 900, red}}},
        {"narrower than the frame",
         640,
         960,
         {quad(0, 480, red, red, 300)},
         {{630, 500, render_test::WHITE}}},
        {"translucent", 640, 960, {quad(0, 480, halfRed, halfRed)}, {{320, 500, {255, 127, 127, 255}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto renderer = engine::SdlRenderer::createSoftware(c.width, c.height);
        ASSERT_NE(renderer, nullptr);
        for (int frame = 0; frame < 2; ++frame) {  // the second frame starts over a used target
            // White is none of the backdrop colours, so wherever the clear comes through it can be
            // recognised.
            renderer->beginFrame({320, 480}, render_test::WHITE);
            std::vector<Vertex> all;
            for (const auto& q : c.quads)
                all.insert(all.end(), q.begin(), q.end());
            // The quads go out in one call, as a single list of triangles, and must be counted as
            // one batch.
            renderer->drawTriangles(nullptr, all.data(), int(all.size()));
            renderer->endFrame();
            EXPECT_EQ(renderer->getBatchCount(), 1);
            for (const auto& [x, y, color] : c.expect) {
                const Color4B got = render_test::readPixel(renderer->getSurface(), x, y);
                // A tolerance of 3 leaves room for the rounding of the gradient and of blending.
                EXPECT_TRUE(render_test::near(got, color, 3))
                    << x << "," << y << ": " << render_test::describe(got) << " instead of "
                    << render_test::describe(color);
            }
        }
    }
}

}  // namespace

// The backdrop drawn as a column texture gives every pixel the colour its bands give it: the same frame,
// pixel for pixel, as the bands filled row by row, bars and gaps included. A band whose colour also runs
// across cannot be a column and goes out as it is.
TEST_F(SdlRendererTest, ABackdropAsAColumnDrawsTheSamePixelsAsItsBands) {
    const Color4B blue = render_test::BLUE, red = render_test::RED, green = render_test::GREEN;
    // The top-right corner has a colour of its own. When it equals the other top corner the colour
    // depends on height alone; when it differs, the colour also changes from left to right.
    auto quad = [](float y0, float y1, const Color4B& low, const Color4B& high, const Color4B& highRight) {
        return std::vector<Vertex>{{{0, y0}, {}, low},  {{320, y0}, {}, low}, {{0, y1}, {}, high},
                                   {{0, y1}, {}, high}, {{320, y0}, {}, low}, {{320, y1}, {}, highRight}};
    };
    auto band = [&](float y0, float y1, const Color4B& low, const Color4B& high) {
        return quad(y0, y1, low, high, high);
    };
    // The three channels run over different distances, 181, 60 and 29, so they change value on
    // different rows and a small difference in interpolation is likely to show.
    const Color4B dusk{20, 40, 80, 255}, sand{201, 100, 51, 255};
    struct Case {
        const char* name;
        int width, height;
        std::vector<std::vector<Vertex>> quads;
        bool asColumn;  // whether it can go out as one
    };
    // The cases that can be a column cover the frame with colours that depend on height alone. The
    // edge at 100.3 falls at 200.6 pixels, inside a row, so both ways must settle that row alike.
    // Overlapping bands must keep their order, the later one on top. The last two cases break the
    // conditions: one band changes colour across, and one leaves heights 200 to 210 open.
    const Case cases[] = {
        {"flat parts and gradients",
         640,
         960,
         {band(0, 100, blue, blue), band(100, 300, dusk, sand), band(300, 480, green, red)},
         true},
        {"bands off whole pixels",
         640,
         960,
         {band(0, 100.3f, dusk, sand), band(100.3f, 480, sand, blue)},
         true},
        {"a flat run in the middle",
         640,
         960,
         {band(0, 150, dusk, sand), band(150, 300, red, red), band(300, 480, sand, blue)},
         true},
        {"a later band over an earlier one",
         640,
         960,
         {band(0, 480, dusk, sand), band(200, 260, red, blue)},
         true},
        {"bars left and right", 800, 960, {band(0, 240, red, dusk), band(240, 480, dusk, sand)}, true},
        {"bars above and below", 640, 1200, {band(0, 240, red, dusk), band(240, 480, dusk, sand)}, true},
        {"a band running across",
         640,
         960,
         {band(0, 240, red, red), quad(240, 480, blue, blue, green)},
         false},
        {"a gap", 640, 960, {band(0, 200, red, red), band(210, 480, dusk, sand)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> all;
        for (const auto& q : c.quads)
            all.insert(all.end(), q.begin(), q.end());
        auto bands = engine::SdlRenderer::createSoftware(c.width, c.height);
        auto column = engine::SdlRenderer::createSoftware(c.width, c.height);
        ASSERT_NE(bands, nullptr);
        ASSERT_NE(column, nullptr);
        EXPECT_FALSE(bands->getBackdropAsColumn());  // a software target fills its bands
        // Set on one renderer only; the other, left at its default, draws the reference picture.
        column->setBackdropAsColumn(true);
        for (int frame = 0; frame < 2; ++frame) {  // the second frame reuses the column texture
            for (engine::SdlRenderer* r : {bands.get(), column.get()}) {
                r->beginFrame({320, 480}, render_test::WHITE);
                r->drawTriangles(nullptr, all.data(), int(all.size()));
                r->endFrame();
                EXPECT_EQ(r->getBatchCount(), 1);
            }
            // When a column is not possible the bands are drawn as given, and the pixel comparison
            // below still has to hold.
            EXPECT_EQ(column->getDrewBackdropAsColumn(), c.asColumn);
            EXPECT_FALSE(bands->getDrewBackdropAsColumn());
            int differing = 0;
            // Each row is compared, since the colours change with height. Across, every seventh
            // pixel is enough to meet the bars and the band that changes sideways.
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; x += 7) {
                    const Color4B a = render_test::readPixel(bands->getSurface(), x, y);
                    const Color4B b = render_test::readPixel(column->getSurface(), x, y);
                    differing += !(a.r == b.r && a.g == b.g && a.b == b.b);
                }
            }
            // No tolerance here: the two ways must agree exactly in red, green and blue.
            EXPECT_EQ(differing, 0);
        }
    }
}

// A triangle wholly beyond one edge of the frame colours nothing and is not sent; one reaching into the
// frame by any part is, and draws there.
TEST_F(SdlRendererTest, TrianglesOffTheFrameAreNotSent) {
    const Color4B red = render_test::RED;
    // A right triangle with its square corner at the bottom left (x, y), reaching size points to
    // the right and upwards.
    auto triangle = [&](float x, float y, float size) {
        return std::vector<Vertex>{{{x, y}, {}, red}, {{x + size, y}, {}, red}, {{x, y + size}, {}, red}};
    };
    const struct {
        const char* name;
        std::vector<Vertex> vertices;
        // Used for triangles and batches alike, because one triangle makes one batch. With size
        // 50, x = -60 ends at -10 and x = -50 ends exactly at 0, so neither colours anything; x =
        // -40 reaches 10 points into the frame and is sent.
        int sent;
    } cases[] = {
        {"left", triangle(-60, 200, 50), 0},
        {"right", triangle(330, 200, 50), 0},
        {"above", triangle(100, 490, 50), 0},
        {"below", triangle(100, -60, 50), 0},
        {"touching the left edge from outside", triangle(-50, 200, 50), 0},
        {"reaching in from the left", triangle(-40, 200, 50), 1},
        {"across a corner", triangle(-20, -20, 60), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bars left and right: what lies beyond the frame's edge would land on them.
        auto renderer = engine::SdlRenderer::createSoftware(800, 960);
        ASSERT_NE(renderer, nullptr);
        renderer->beginFrame({320, 480}, render_test::WHITE);
        renderer->drawTriangles(nullptr, c.vertices.data(), int(c.vertices.size()));
        renderer->endFrame();
        EXPECT_EQ(renderer->getTriangleCount(), c.sent);
        // A triangle that was left out must not leave an empty batch behind.
        EXPECT_EQ(renderer->getBatchCount(), c.sent);
    }
    auto renderer = engine::SdlRenderer::createSoftware(640, 960);
    renderer->beginFrame({320, 480}, render_test::WHITE);
    const std::vector<Vertex> in = triangle(-40, 200, 50);
    renderer->drawTriangles(nullptr, in.data(), 3);
    renderer->endFrame();
    // Pixel (4, 556) is design (2, 202). Measured from the triangle's corner at (-40, 200) that is
    // 42 across and 2 up; the sum, 44, is less than 50, so the point is inside.
    EXPECT_TRUE(render_test::near(render_test::readPixel(renderer->getSurface(), 4, 960 - 404), red));
}

// The column is painted again whenever the backdrop or the frame it covers changes, and only then reused;
// bars coming or going change what the clear may paint.
TEST_F(SdlRendererTest, AChangedBackdropIsPaintedAgain) {
    auto band = [](float y0, float y1, const Color4B& low, const Color4B& high) {
        return std::vector<Vertex>{{{0, y0}, {}, low},  {{320, y0}, {}, low}, {{0, y1}, {}, high},
                                   {{0, y1}, {}, high}, {{320, y0}, {}, low}, {{320, y1}, {}, high}};
    };
    const std::vector<Vertex> dusk = band(0, 480, {20, 40, 80, 255}, {201, 100, 51, 255});
    // The same shape as dusk with the two colours exchanged, so only the vertex colours can tell a
    // renderer that its column is out of date.
    const std::vector<Vertex> dawn = band(0, 480, {201, 100, 51, 255}, {20, 40, 80, 255});
    // One colour all over: the clear paints it where there are no bars, the column where there are.
    const std::vector<Vertex> flat = band(0, 480, render_test::RED, render_test::RED);
    // Each step changes one thing a stored column depends on, or both. The colours change and
    // change back, then the design height drops to 400, which at scale 2 makes the frame 800
    // pixels high with bars of 80 above and below. The flat backdrop follows without and with
    // bars, and the last step needs the gradient again after it.
    const struct {
        const std::vector<Vertex>* backdrop;
        engine::Size design;
    } frames[] = {{&dusk, {320, 480}}, {&dawn, {320, 480}}, {&dusk, {320, 480}}, {&dusk, {320, 400}},
                  {&flat, {320, 480}}, {&flat, {320, 400}}, {&dusk, {320, 400}}};
    auto bands = engine::SdlRenderer::createSoftware(640, 960);
    auto column = engine::SdlRenderer::createSoftware(640, 960);
    column->setBackdropAsColumn(true);
    for (size_t f = 0; f < std::size(frames); ++f) {
        SCOPED_TRACE(f);
        // Both renderers live through the whole sequence, so whatever one frame leaves behind is
        // there when the next begins.
        for (engine::SdlRenderer* r : {bands.get(), column.get()}) {
            r->beginFrame(frames[f].design, render_test::WHITE);
            r->drawTriangles(nullptr, frames[f].backdrop->data(), int(frames[f].backdrop->size()));
            r->endFrame();
        }
        // Also expected for the flat backdrop, with bars and without.
        EXPECT_TRUE(column->getDrewBackdropAsColumn());
        for (int y = 0; y < 960; y += 3) {
            // One column of pixels is enough, as these backdrops have the same colour all the way
            // across.
            const Color4B a = render_test::readPixel(bands->getSurface(), 320, y);
            const Color4B b = render_test::readPixel(column->getSurface(), 320, y);
            // ASSERT stops at the first wrong row; a stale column would otherwise report up to 320
            // rows for each frame.
            ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
                << y << ": " << render_test::describe(a) << " instead of " << render_test::describe(b);
        }
    }
}
