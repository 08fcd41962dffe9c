#include "engine/Layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

using engine::Color4B;
using engine::LayerColor;
using engine::Vec2;

// Keeps every vertex it is asked to draw.
class VertexRecorder : public engine::Renderer {
public:
    void beginFrame(const engine::Size&, const Color4B&) override {}
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* v, int count) override {
        // Stays true once any call has brought a texture, so one check covers the whole visit.
        textured = textured || texture != nullptr;
        // Copies the vertices and adds them to those of earlier calls, so the total shows how much
        // a visit drew.
        vertices.insert(vertices.end(), v, v + count);
    }
    void fillFrame(const Color4B&) override {}
    void endFrame() override {}
    int getBatchCount() const override { return 0; }
    std::vector<engine::Vertex> vertices;
    bool textured = false;
};

class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director->reset();
        director->setFrameSize({640, 1136});
        // Fixed width scales 640 down to 320, a factor of 2, so the visible height is 1136 / 2 =
        // 568 and not the 480 asked for. The tests expect that 568.
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
    }
    void TearDown() override { director->reset(); }
    engine::Director* director = engine::Director::getInstance();
};

TEST_F(LayerTest, ScenesAndLayersCoverTheVisibleAreaFromTheirCorner) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* layer = engine::Layer::create();
    EXPECT_EQ(scene->getContentSize(), engine::Size(320, 568));
    EXPECT_EQ(layer->getContentSize(), engine::Size(320, 568));
    // The layer ignores its anchor point, so this places its lower left corner and the box starts
    // at exactly (10, 20).
    layer->setPosition(10, 20);
    EXPECT_EQ(layer->getBoundingBox(), engine::Rect(10, 20, 320, 568));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
}

TEST_F(LayerTest, LayerColorDrawsTwoUntexturedTrianglesInItsDisplayedColour) {
    LayerColor* layer = LayerColor::create(Color4B(10, 20, 30, 200), 100, 50);
    layer->setPosition(5, 7);
    VertexRecorder renderer;
    layer->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    ASSERT_EQ(renderer.vertices.size(), 6u);
    EXPECT_FALSE(renderer.textured);
    // Takes the outer bounds of the vertices, so the test does not depend on their order or on how
    // the rectangle is split.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const engine::Vertex& v : renderer.vertices) {
        EXPECT_EQ(v.color, Color4B(10, 20, 30, 200));
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    EXPECT_EQ(Vec2(minX, minY), Vec2(5, 7));
    // Position plus size: 5 + 100 = 105 and 7 + 50 = 57.
    EXPECT_EQ(Vec2(maxX, maxY), Vec2(105, 57));
    // The layer has no parent, so the pool is what holds it; draining comes after the last use
    // because it may destroy the layer.
    engine::AutoreleasePool::getInstance().drain();
}

TEST_F(LayerTest, LayerColorFollowsColourOpacityAndACascadingParent) {
    engine::Node* parent = engine::Node::create();
    parent->setOpacity(102);
    // Without this the parent's opacity would not reach the child, and the alpha below would be
    // the layer's own 128.
    parent->setCascadeOpacityEnabled(true);
    LayerColor* layer = LayerColor::create(Color4B(255, 0, 0, 255));
    EXPECT_EQ(layer->getContentSize(), engine::Size(320, 568));
    parent->addChild(layer);
    // Replaces the red given at creation but leaves the alpha to setOpacity.
    layer->setColor({0, 255, 0});
    layer->setOpacity(128);
    VertexRecorder renderer;
    parent->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    ASSERT_EQ(renderer.vertices.size(), 6u);
    EXPECT_EQ(renderer.vertices[0].color, Color4B(0, 255, 0, 51));  // 128 × 102 / 255
    engine::AutoreleasePool::getInstance().drain();
}

// At zero opacity the visit sends no vertices at all, not six transparent ones.
TEST_F(LayerTest, LayerColorWithoutOpacityDrawsNothing) {
    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    VertexRecorder renderer;
    layer->visit(renderer, engine::AffineTransform::identity(), 255, engine::Color3B::WHITE);
    EXPECT_TRUE(renderer.vertices.empty());
    engine::AutoreleasePool::getInstance().drain();
}

}  // namespace
