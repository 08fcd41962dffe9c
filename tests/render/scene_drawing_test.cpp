// Drawing through the director's frame loop: a running scene with an animated sprite and a progress timer,
// rendered by the software backend each frame.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture2D.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using render_test::BLUE;
using render_test::RED;

class SceneDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        director()->reset();
        director()->setContentScaleFactor(2.f);
    }
    void TearDown() override {
        director()->reset();
        director()->setContentScaleFactor(2.f);
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    void frame() { director()->mainLoop(&target.renderer()); }

    render_test::SoftwareFrame target;
};

TEST_F(SceneDrawingTest, AnAnimationChangesThePictureOnTheFrameItsDelayEnds) {
    // Frame 0 red, frame 1 blue, side by side in one texture.
    render_test::SurfacePtr picture = render_test::makePicture(16, 8, RED);
    render_test::fill(picture.get(), 8, 0, 8, 8, BLUE);
    engine::Texture2D* texture = engine::Texture2D::createWithSurface(picture.get());
    engine::SpriteFrame* red = engine::SpriteFrame::create(texture, engine::Rect(0, 0, 8, 8));
    engine::SpriteFrame* blue = engine::SpriteFrame::create(texture, engine::Rect(8, 0, 8, 8));
    // Frames end with the pool at the end of a frame unless something holds them; the animation will.
    engine::Animation* animation = engine::Animation::create({red, blue}, 0.1f);
    animation->retain();

    engine::Scene* scene = engine::Scene::create();
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(red);
    sprite->setPosition(160, 240);
    sprite->setScale(4);
    scene->addChild(sprite);
    director()->runWithScene(scene);
    frame();
    EXPECT_TRUE(render_test::near(target.at(160, 240), RED));

    sprite->runAction(engine::Animate::create(animation));
    animation->release();
    // Started between frames it belongs to the next frame, like a touch's action, and steps from the one
    // after: six steps of 1/60 s make the 0.1 s delay.
    for (int i = 1; i <= 6; ++i) {
        frame();
        EXPECT_TRUE(render_test::near(target.at(160, 240), RED)) << "frame " << i;
    }
    frame();
    EXPECT_TRUE(render_test::near(target.at(160, 240), BLUE));
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(render_test::near(target.at(160, 240), BLUE)) << "the last frame stays";
}

TEST_F(SceneDrawingTest, ACountdownSweepShrinksFrameByFrame) {
    render_test::SurfacePtr picture = render_test::makePicture(80, 80, render_test::WHITE);
    engine::Sprite* disk =
        engine::Sprite::createWithTexture(engine::Texture2D::createWithSurface(picture.get()));
    engine::ProgressTimer* timer = engine::ProgressTimer::create(disk);
    timer->setPercentage(100);
    timer->setPosition(160, 240);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(timer);
    director()->runWithScene(scene);
    // 50 % a second from full: after half a second three quarters remain, the top-left quarter empty.
    timer->schedule([timer](float dt) { timer->setPercentage(timer->getPercentage() - 50 * dt); }, 0,
                    "countdown");
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(timer->getPercentage(), 75.f, 0.01f);
    // The director clears to black, so the part the sweep has left shows black.
    EXPECT_TRUE(render_test::near(target.at(168, 248), render_test::WHITE));
    EXPECT_TRUE(render_test::near(target.at(168, 232), render_test::WHITE));
    EXPECT_TRUE(render_test::near(target.at(152, 232), render_test::WHITE));
    EXPECT_TRUE(render_test::near(target.at(152, 248), render_test::BLACK));
}

}  // namespace
