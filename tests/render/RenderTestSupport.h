// Helpers for the drawing tests: pictures made with SDL, atlas plists written beside them, a software
// target to draw into and sample, and a capture of the debug log.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Types.h"
#include "engine/platform/SdlRenderer.h"
#include "tests/support/Paths.h"

namespace render_test {

using engine::Color4B;

// Surfaces come from SDL's own allocator, so unique_ptr has to hand them back through
// SDL_FreeSurface, not delete.
struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

inline const Color4B RED{255, 0, 0, 255};
inline const Color4B GREEN{0, 255, 0, 255};
inline const Color4B BLUE{0, 0, 255, 255};
inline const Color4B YELLOW{255, 255, 0, 255};
inline const Color4B WHITE{255, 255, 255, 255};
inline const Color4B BLACK{0, 0, 0, 255};
inline const Color4B CLEAR{0, 0, 0, 0};

// RGBA32 puts the bytes in memory as r, g, b, a on either endianness. The caller owns the surface
// through the returned pointer.
inline SurfacePtr makePicture(int w, int h, const Color4B& fill) {
    SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    // A null rectangle means the whole surface. SDL_FillRect stores the colour without blending,
    // so a transparent fill keeps its alpha of 0.
    SDL_FillRect(s.get(), nullptr, SDL_MapRGBA(s->format, fill.r, fill.g, fill.b, fill.a));
    return s;
}

// Overwrites the rectangle, alpha included, with y running down from the top row. SDL clips it to
// the surface, so a rectangle reaching past the edge is cut short.
inline void fill(SDL_Surface* s, int x, int y, int w, int h, const Color4B& c) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
}

// The caller keeps x and y inside the surface, as nothing is clipped here.
inline Color4B readPixel(const SDL_Surface* s, int x, int y) {
    // Rows are pitch bytes apart, which can be more than width times pixel size because of
    // padding.
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    Uint32 value = 0;
    // memcpy takes just the pixel's own bytes and needs no alignment; a read as Uint32 would run
    // past a narrower pixel.
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    Color4B c;
    SDL_GetRGBA(value, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

// The inverse of readPixel: packs the colour in the surface's own format and replaces the pixel
// without blending. It has the same need for x and y inside the surface.
inline void writePixel(SDL_Surface* s, int x, int y, const Color4B& c) {
    const Uint32 value = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
    auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
    std::memcpy(row + x * s->format->BytesPerPixel, &value, s->format->BytesPerPixel);
}

// Four quadrants, as seen upright: red top left, green top right, blue bottom left, yellow bottom right.
inline SurfacePtr makeQuadrants(int w, int h) {
    SurfacePtr s = makePicture(w, h, CLEAR);
    // The right and lower parts take what the halved size leaves over, so odd sizes have no gap: a
    // width of 5 gives 2 columns on the left and 3 on the right.
    fill(s.get(), 0, 0, w / 2, h / 2, RED);
    fill(s.get(), w / 2, 0, w - w / 2, h / 2, GREEN);
    fill(s.get(), 0, h / 2, w / 2, h - h / 2, BLUE);
    fill(s.get(), w / 2, h / 2, w - w / 2, h - h / 2, YELLOW);
    return s;
}

// The picture turned 90 degrees clockwise, as an atlas stores a rotated frame.
inline SurfacePtr turnClockwise(const SDL_Surface* in) {
    // Width and height change places, and pixel (x, y) moves to (h - 1 - y, x). In a 4 x 2 picture
    // the top left (0, 0) lands at (1, 0), the top right of the 2 x 4 result, and the bottom left
    // (0, 1) lands at (0, 0).
    SurfacePtr out = makePicture(in->h, in->w, CLEAR);
    for (int y = 0; y < in->h; ++y) {
        for (int x = 0; x < in->w; ++x)
            writePixel(out.get(), in->h - 1 - y, x, readPixel(in, x, y));
    }
    return out;
}

// Copies every pixel with its alpha, replacing what was there. Going through Color4B lets the two
// surfaces differ in format. The picture must fit wholly inside the target at (x, y), since
// writePixel doesn't clip.
inline void blit(const SDL_Surface* from, SDL_Surface* to, int x, int y) {
    for (int j = 0; j < from->h; ++j) {
        for (int i = 0; i < from->w; ++i)
            writePixel(to, x + i, y + j, readPixel(from, i, j));
    }
}

inline void writeText(const std::string& path, const std::string& text) {
    // The temporary stream is flushed and closed at the end of this statement, so the file can be
    // read straight afterwards. Earlier contents are replaced.
    std::ofstream(path) << text;
}

// Gives an empty string for a file that can't be opened, just as for an empty one.
inline std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct AtlasFrame {
    AtlasFrame(std::string name_, SDL_Rect frame_, bool rotated_ = false, engine::Vec2 offset_ = {},
               int sourceW_ = 0, int sourceH_ = 0)
        : name(std::move(name_)),
          frame(frame_),
          rotated(rotated_),
          offset(offset_),
          sourceW(sourceW_),
          sourceH(sourceH_) {}

    std::string name;
    SDL_Rect frame;  // pixels, y down, unrotated size
    bool rotated;
    engine::Vec2 offset;   // pixels, y up
    int sourceW, sourceH;  // 0: the frame's size
};

// Names are written into the XML as they are, so they must not hold characters such as & or <. The
// frame's size stays unrotated even when rotated is set; the caller places the turned picture,
// with its sides swapped, in the texture.
inline std::string atlasPlist(const std::string& textureFile, const std::vector<AtlasFrame>& frames) {
    std::ostringstream out;
    out << R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>frames</key>
    <dict>
)";
    for (const AtlasFrame& f : frames) {
        // Width and height fall back separately: a 16 x 8 frame with sourceW 32 and sourceH 0 gets
        // a source size of 32 x 8.
        const int sw = f.sourceW ? f.sourceW : f.frame.w, sh = f.sourceH ? f.sourceH : f.frame.h;
        // sourceColorRect starts at {0,0} for every frame, so trimming is told by offset and
        // sourceSize alone.
        out << "        <key>" << f.name << "</key>\n        <dict>\n"
            << "            <key>frame</key><string>{{" << f.frame.x << "," << f.frame.y << "},{" << f.frame.w
            << "," << f.frame.h << "}}</string>\n"
            << "            <key>offset</key><string>{" << f.offset.x << "," << f.offset.y << "}</string>\n"
            << "            <key>rotated</key>" << (f.rotated ? "<true/>" : "<false/>") << "\n"
            << "            <key>sourceColorRect</key><string>{{0,0},{" << f.frame.w << "," << f.frame.h
            << "}}</string>\n"
            << "            <key>sourceSize</key><string>{" << sw << "," << sh << "}</string>\n"
            << "        </dict>\n";
    }
    // The size entry is 256 x 256 whatever the picture measures.
    out << R"(    </dict>
    <key>metadata</key>
    <dict>
        <key>format</key><integer>2</integer>
        <key>realTextureFileName</key><string>)"
        << textureFile << R"(</string>
        <key>size</key><string>{256,256}</string>
        <key>textureFileName</key><string>)"
        << textureFile << R"(</string>
    </dict>
</dict>
</plist>
)";
    return out.str();
}

// Sends the debug log to a file for the life of the object.
class LogCapture {
public:
    LogCapture() {
        engine::setLogToStderr(false);
        engine::setLogFile(dir_.file("log.txt"));
    }
    // This body runs before dir_ is destroyed, so the log is switched away while the directory
    // object still exists. Output to stderr is turned on whatever it was before, so captures
    // shouldn't be nested.
    ~LogCapture() {
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }
    // Reads the file anew at each call, so a test can look at the log while the capture is still
    // running.
    std::string text() const { return readText(dir_.file("log.txt")); }

private:
    testing_support::TempDir dir_;
};

// A 640 x 960 software target showing a 320 x 480 design frame: 2 pixels per point.
class SoftwareFrame {
public:
    static constexpr int kWidth = 640, kHeight = 960;
    static constexpr float kDesignW = 320, kDesignH = 480;

    SoftwareFrame() : renderer_(engine::SdlRenderer::createSoftware(kWidth, kHeight)) {}
    engine::SdlRenderer& renderer() { return *renderer_; }

    // Draws one whole frame: the root is visited between beginFrame and endFrame with an identity
    // transform, full opacity and white, so no parent alters its look. Sample with at()
    // afterwards.
    void draw(engine::Node* root, const Color4B& clear = WHITE) {
        renderer_->beginFrame({kDesignW, kDesignH}, clear);
        root->visit(*renderer_, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
        renderer_->endFrame();
    }
    // The pixel under a design point.
    Color4B at(float x, float y) const {
        // Design y runs up and surface rows run down, hence the flip: point (10, 20) reads pixel
        // (20, 920). y = 0 would give row 960, one past the last, so y must be above 0 and at most
        // 480, and x from 0 to below 320.
        const int px = int(x * 2), py = int(kHeight - y * 2);
        Color4B c = readPixel(renderer_->getSurface(), px, py);
        // The target's alpha is of no interest, so it's made opaque to let samples equal the
        // opaque constants.
        c.a = 255;
        return c;
    }

private:
    std::unique_ptr<engine::SdlRenderer> renderer_;
};

// Close enough for blending and filtering: each channel within `tolerance`.
inline bool near(const Color4B& a, const Color4B& b, int tolerance = 8) {
    // The int parameters let the difference go below zero before abs. The limit is inclusive: with
    // 8, 247 matches 255 and 246 doesn't. Alpha isn't compared.
    auto close = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

inline std::string describe(const Color4B& c) {
    char text[40];
    std::snprintf(text, sizeof text, "(%d, %d, %d)", c.r, c.g, c.b);
    return text;
}

// The game's pictures are at 2 pixels per point; every drawing test runs at that scale.
class ContentScaleEnvironment : public ::testing::Environment {
public:
    void SetUp() override { engine::Director::getInstance()->setContentScaleFactor(2.f); }
};
// The initializer registers the environment before main runs, so SetUp comes ahead of the tests.
// As an inline variable it's registered once however many test files include this header.
// GoogleTest owns the object, so nobody may delete it.
inline ::testing::Environment* const kContentScaleEnvironment =
    ::testing::AddGlobalTestEnvironment(new ContentScaleEnvironment);

}  // namespace render_test
