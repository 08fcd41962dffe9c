/*
 * Runs a fade as a scene of its own that holds the old and the new scene and draws one of them
 * under a coloured overlay. onEnter blocks touches and enters the new scene, update adds up the
 * time, and finish takes the old scene out, restores touches and hands the new one to the
 * director. finished_ makes this ending happen once, whether the fade runs out, is cut short or is
 * dropped in onExit.
 */
#include "engine/TransitionFade.h"

#include <algorithm>
#include <new>

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace engine {

namespace {
// Slack for the rounding of summed frame times: a sum just short of the half or the end counts as
// having reached it.
constexpr float kTimeEpsilon = 1e-4f;
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return create(duration, scene, Color3B::BLACK);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return createAutoreleased(new TransitionFade(),
                              [&](TransitionFade* t) { return t->initWithDuration(duration, scene, color); });
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        log("TransitionFade: no scene to fade to");
        return false;
    }
    if (!Scene::init())
        return false;
    duration_ = std::max(0.f, duration);
    color_ = color;
    inScene_ = scene;
    return true;
}

TransitionFade::~TransitionFade() = default;

void TransitionFade::setOutScene(Scene* scene) {
    outScene_ = scene;
}

uint8_t TransitionFade::getOverlayAlpha() const {
    if (duration_ <= 0.f)
        return 0;
    const float half = duration_ / 2;
    // With a duration of 1, an elapsed 0.25 gives 0.25 / 0.5 = 0.5 and so alpha 128, and 0.75
    // gives the same on the way down. The slack can take this slightly past 1, hence the clamp.
    const float p = elapsed_ + kTimeEpsilon < half ? elapsed_ / half : (duration_ - elapsed_) / half;
    return static_cast<uint8_t>(std::clamp(p, 0.f, 1.f) * 255.f + 0.5f);
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    elapsed_ = 0.f;
    finished_ = false;
    inScene_->onEnter();
    scheduleUpdate();
}

// The transition's own life steps are not passed on: the two scenes get theirs at the start and end of
// the fade.
void TransitionFade::onEnterTransitionDidFinish() {
    Scene::onEnterTransitionDidFinish();
}
void TransitionFade::onExitTransitionDidStart() {
    Scene::onExitTransitionDidStart();
}

void TransitionFade::onExit() {
    Scene::onExit();
    // Dropped without finishing (a director reset): both scenes leave.
    if (!finished_) {
        finished_ = true;
        for (Scene* s : {outScene_, inScene_}) {
            if (s && s->isRunning()) {
                s->onExitTransitionDidStart();
                s->onExit();
            }
        }
        Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (outScene_)
        outScene_->cleanup();
    // After a finished fade the new scene is still running and must keep its state.
    if (inScene_ && !inScene_->isRunning())
        inScene_->cleanup();
}

void TransitionFade::update(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    if (elapsed_ + kTimeEpsilon >= duration_)
        finish();
}

void TransitionFade::finish() {
    if (finished_)
        return;
    // Set before the callbacks, so that a finish or onExit reached from them does not end the fade
    // twice.
    finished_ = true;
    elapsed_ = duration_;
    unscheduleUpdate();
    if (outScene_) {
        outScene_->onExitTransitionDidStart();
        outScene_->onExit();
        outScene_->cleanup();
        // Let go here, or cleanup would clean the old scene up a second time.
        outScene_ = nullptr;
    }
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    inScene_->onEnterTransitionDidFinish();
    director->transitionFinished(this, inScene_);
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                           const Color3B& parentColor) {
    // The scenes change places at the half, where the overlay is at its densest.
    Scene* shown = elapsed_ + kTimeEpsilon < duration_ / 2 ? outScene_ : inScene_;
    if (shown)
        shown->visit(renderer, parentToWorld, parentOpacity, parentColor);
    renderer.fillFrame(Color4B(color_, getOverlayAlpha()));
}

}  // namespace engine
