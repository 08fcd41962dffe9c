/*
 * Drives the game frame by frame and owns the scheduler, action manager and event dispatcher it
 * drives. A requested scene waits in nextScene_ until mainLoop() begins a frame and setNextScene()
 * swaps it in; only the very first scene is entered at once. A TransitionFade runs as a scene of
 * its own, takes charge of the outgoing one, and hands over through transitionFinished(). The
 * visible size is derived from frame size, design size and policy, so a change to one of these
 * must be followed by applyResolution().
 */
#include "engine/Director.h"

#include <utility>

#include "engine/ActionManager.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TransitionFade.h"

namespace engine {

namespace {
constexpr Size kDefaultFrameSize{640.f, 960.f};
constexpr Size kDefaultDesignSize{320.f, 480.f};
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach the scheduler.
    static Director* instance = new Director();
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    // The current frame is numbered totalFrames_ + 1, and the count starts at zero.
    actionManager_->setCurrentFrame(1);
}

Director::~Director() = default;

void Director::reset() {
    nextScene_ = nullptr;
    if (runningScene_) {
        // The local hold keeps the scene alive through its exit callbacks, while the director
        // already has no running scene.
        const RefPtr<Scene> running = std::move(runningScene_);
        exitScene(running);
    }
    eventDispatcher_->reset();
    scheduler_->removeAll();
    actionManager_->removeAll();
    AutoreleasePool::getInstance().drain();
    // Draining may have dropped the last hold on nodes that scheduled or listened on their way out.
    scheduler_->removeAll();
    actionManager_->removeAll();
    eventDispatcher_->reset();

    frameSize_ = kDefaultFrameSize;
    designSize_ = kDefaultDesignSize;
    policy_ = ResolutionPolicy::FIXED_WIDTH;
    applyResolution();
    contentScaleFactor_ = 1.f;
    animationInterval_ = 1.0 / 60.0;
    totalFrames_ = 0;
    actionManager_->setCurrentFrame(1);
    paused_ = false;
    animating_ = true;
    ended_ = false;
}

// --- geometry ---

void Director::setFrameSize(const Size& pixels) {
    if (pixels.width <= 0.f || pixels.height <= 0.f) {
        log("Director::setFrameSize: invalid size %.0f x %.0f", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
    applyResolution();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.f || height <= 0.f) {
        log("Director::setDesignResolutionSize: invalid size %.0f x %.0f", width, height);
        return;
    }
    designSize_ = Size(width, height);
    policy_ = policy;
    applyResolution();
}

void Director::applyResolution() {
    switch (policy_) {
        case ResolutionPolicy::FIXED_WIDTH:
            // A 320 x 480 design on a 640 x 1136 frame gives 320 * 1136 / 640 = 568 points of
            // height. The setters refuse sizes of zero or less, which keeps these divisions valid.
            visibleSize_ = Size(designSize_.width, designSize_.width * frameSize_.height / frameSize_.width);
            break;
        case ResolutionPolicy::FIXED_HEIGHT:
            // The same design and frame give 480 * 640 / 1136, about 270 points of width.
            visibleSize_ =
                Size(designSize_.height * frameSize_.width / frameSize_.height, designSize_.height);
            break;
        case ResolutionPolicy::EXACT_FIT:
            visibleSize_ = designSize_;
            break;
    }
}

// A 640 pixel frame showing 320 points gives 2. The two scales can differ only under EXACT_FIT,
// apart from rounding.
float Director::getFrameScaleX() const {
    return frameSize_.width / visibleSize_.width;
}
float Director::getFrameScaleY() const {
    return frameSize_.height / visibleSize_.height;
}

void Director::setContentScaleFactor(float scale) {
    if (scale <= 0.f) {
        log("Director::setContentScaleFactor: invalid scale %f", scale);
        return;
    }
    contentScaleFactor_ = scale;
}

void Director::setAnimationInterval(double seconds) {
    if (seconds <= 0.0) {
        log("Director::setAnimationInterval: invalid interval %f", seconds);
        return;
    }
    animationInterval_ = seconds;
}

// --- scenes ---

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: scene is null");
        return;
    }
    if (runningScene_ || nextScene_) {
        log("Director::runWithScene: a scene is running already; replacing it");
        replaceScene(scene);
        return;
    }
    nextScene_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: scene is null");
        return;
    }
    // The exact opposite of the test in runWithScene(), so the two can call each other without
    // looping.
    if (!runningScene_ && !nextScene_) {
        runWithScene(scene);
        return;
    }
    // A second request before the next frame overwrites the first, whose scene is then never
    // entered.
    nextScene_ = scene;
}

bool Director::isInTransition() const {
    return dynamic_cast<TransitionFade*>(runningScene_.get()) != nullptr;
}

void Director::exitScene(Scene* scene) {
    if (scene->isRunning()) {
        scene->onExitTransitionDidStart();
        scene->onExit();
    }
    // Runs even for a scene that is not running, so one that was never entered is cleaned up as
    // well.
    scene->cleanup();
}

void Director::setNextScene() {
    // Emptied before any scene callback runs, so a replaceScene() made from one of them is kept
    // for the next frame.
    RefPtr<Scene> entering = std::move(nextScene_);
    // A fade still running ends now so that its scenes are settled before the next change.
    if (auto* fading = dynamic_cast<TransitionFade*>(runningScene_.get()))
        fading->finish();

    // Read only after finish(), since transitionFinished() may have put another scene in
    // runningScene_.
    RefPtr<Scene> old = std::move(runningScene_);
    // Set before the old scene exits, so its exit callbacks already see the new one as running.
    runningScene_ = std::move(entering);
    Scene* next = runningScene_.get();
    auto* transition = dynamic_cast<TransitionFade*>(next);
    if (old) {
        if (transition && old != transition->getInScene()) {
            // The fade shows the old scene and sends it off at its end.
            transition->setOutScene(old);
        } else if (old != next) {
            exitScene(old);
        }
        // Drops this hold before the new scene enters, so the old one can be freed first if
        // nothing else holds it.
        old = nullptr;
    }
    // Replacing the running scene with itself comes through here without a second onEnter().
    if (!next->isRunning()) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::transitionFinished(TransitionFade* transition, Scene* scene) {
    // Ignores a fade that is no longer the running scene, which would otherwise push out its
    // successor.
    if (runningScene_ != transition)
        return;
    // The fade may be inside its own update: the pool holds it to the end of the frame, past this hold.
    transition->retain();
    transition->autorelease();
    // No onEnter() here: the fade has entered this scene already.
    runningScene_ = scene;
    exitScene(transition);
}

// --- loop ---

void Director::pause() {
    paused_ = true;
}
void Director::resume() {
    paused_ = false;
}
void Director::stopAnimation() {
    animating_ = false;
}
void Director::startAnimation() {
    animating_ = true;
}

void Director::mainLoop(Renderer* renderer) {
    actionManager_->setCurrentFrame(totalFrames_ + 1);
    // Done even while paused or stopped. A replaceScene() made during the updates below waits for
    // the next frame.
    if (nextScene_)
        setNextScene();
    if (!paused_ && animating_) {
        // The set interval, not measured time, so a slow frame still advances the game by the same
        // step.
        const float dt = getDeltaTime();
        scheduler_->update(dt);
        actionManager_->update(dt);
    }
    // Without a renderer the schedules and actions still run, and only the drawing is left out.
    if (animating_ && renderer) {
        renderer->beginFrame(visibleSize_, Color4B(0, 0, 0, 255));
        if (runningScene_)
            runningScene_->visit(*renderer, AffineTransform::identity(), 255, Color3B::WHITE);
        renderer->endFrame();
    }
    // Comes after drawing, so objects autoreleased during the updates last until the frame has
    // been drawn.
    AutoreleasePool::getInstance().drain();
    ++totalFrames_;
    // Actions started by the next frame's input belong to that frame.
    actionManager_->setCurrentFrame(totalFrames_ + 1);
}

}  // namespace engine
