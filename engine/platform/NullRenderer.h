// NullRenderer: draws nothing and counts what it was given, batching like the real backends do, so unit
// tests can check what a scene sends without a display.
#pragma once

#include "engine/Renderer.h"

namespace engine {

class NullRenderer : public Renderer {
public:
    void beginFrame(const Size& designSize, const Color4B& clear) override;
    void drawTriangles(const Texture2D* texture, const Vertex* vertices, int count) override;
    void fillFrame(const Color4B& color) override;
    void endFrame() override;

    int getBatchCount() const override { return batchCount_; }
    int getTriangleCount() const { return triangleCount_; }
    int getFillCount() const { return fillCount_; }
    int getFrameCount() const { return frameCount_; }
    const Size& getDesignSize() const { return designSize_; }

private:
    Size designSize_;
    const Texture2D* lastTexture_ = nullptr;
    bool batchOpen_ = false;
    int batchCount_ = 0;
    int triangleCount_ = 0;
    int fillCount_ = 0;
    int frameCount_ = 0;
};

}  // namespace engine
