// The drawing interface every backend implements (SDL window, software surface, null for unit tests).
// Coordinates are world design points; the backend maps them to pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Types.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 position;  // world design points
    Vec2 texCoord;  // 0..1 over the texture
    Color4B color;  // tint and opacity, straight alpha
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Design size of the visible frame, and the pixels of the target.
    virtual void beginFrame(const Size& designSize, const Color4B& clear) = 0;
    // Triangles (three vertices each, `count` a multiple of 3); `texture` null draws untextured.
    // Consecutive calls with the same texture are batched by the backend.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, int count) = 0;
    // Fills the whole frame with a colour over what is drawn (the fade transition).
    virtual void fillFrame(const Color4B& color) = 0;
    virtual void endFrame() = 0;

    // Number of batches sent in the last frame (for tests and benchmarks).
    virtual int getBatchCount() const = 0;
};

}  // namespace engine
