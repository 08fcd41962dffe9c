/*
 * Tallies draw calls between beginFrame(), which zeroes the per-frame counts, and endFrame(),
 * which raises the running frame count.
 */
#include "engine/platform/NullRenderer.h"

namespace engine {

void NullRenderer::beginFrame(const Size& designSize, const Color4B& clear) {
    (void)clear;
    designSize_ = designSize;
    lastTexture_ = nullptr;
    batchOpen_ = false;
    batchCount_ = 0;
    triangleCount_ = 0;
    fillCount_ = 0;
}

void NullRenderer::drawTriangles(const Texture2D* texture, const Vertex* vertices, int count) {
    if (!vertices || count < 3)
        return;
    // Textures A, A, null, A make three batches: null counts as a texture of its own.
    if (!batchOpen_ || texture != lastTexture_)
        ++batchCount_;
    batchOpen_ = true;
    lastTexture_ = texture;
    triangleCount_ += count / 3;
}

void NullRenderer::fillFrame(const Color4B& color) {
    const Vertex quad[6] = {{{0, 0}, {}, color}, {{1, 0}, {}, color}, {{0, 1}, {}, color},
                            {{1, 0}, {}, color}, {{1, 1}, {}, color}, {{0, 1}, {}, color}};
    // Adds two triangles, and joins an open untextured batch.
    drawTriangles(nullptr, quad, 6);
    ++fillCount_;
}

void NullRenderer::endFrame() {
    batchOpen_ = false;
    ++frameCount_;
}

}  // namespace engine
