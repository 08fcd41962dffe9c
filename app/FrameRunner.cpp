#include "app/FrameRunner.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/platform/SdlRenderer.h"

namespace app {

FrameRunner::FrameRunner(const Options& options, std::vector<ScriptEvent> script,
                         engine::Application& application)
    : options_(options), script_(std::move(script)), application_(application) {}

void FrameRunner::step(engine::Renderer* renderer) {
    if (frame_ == 0) {
        // A window's frame is what the display gave it, which a replay's headless frame must match.
        if (recording_) {
            const engine::Size size = engine::Director::getInstance()->getFrameSize();
            recording_->windowWidth = static_cast<int>(size.width);
            recording_->windowHeight = static_cast<int>(size.height);
        }
        if (start_)
            start_();
    }
    ++frame_;
    delivering_ = true;
    script_.deliver(frame_, [this](const ScriptEvent& e) { apply(e); });
    if (player_) {
        for (const ScriptEvent& e : player_(frame_))
            apply(e);
    }
    delivering_ = false;
    engine::Director::getInstance()->mainLoop(renderer);
    if (recording_)
        recording_->frames = frame_;
}

void FrameRunner::record(const ScriptEvent& event) {
    if (!recording_)
        return;
    ScriptEvent e = event;
    e.frame = eventFrame();
    recording_->events.push_back(e);
}

void FrameRunner::windowTouch(engine::TouchPhase phase, int id, const engine::Vec2& point) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, point);
    ScriptEvent e;
    e.id = id;
    e.point = point;
    switch (phase) {
        case engine::TouchPhase::Began:
            e.verb = ScriptVerb::Down;
            break;
        case engine::TouchPhase::Moved:
            e.verb = ScriptVerb::Move;
            break;
        case engine::TouchPhase::Ended:
            e.verb = ScriptVerb::Up;
            break;
        case engine::TouchPhase::Cancelled:
            // Cancels come with focus lost, and the background that follows cancels every finger again.
            return;
    }
    record(e);
}

bool FrameRunner::done() const {
    return (options_.frames > 0 && frame_ >= options_.frames) || engine::Director::getInstance()->isEnded();
}

void FrameRunner::apply(const ScriptEvent& event) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
    // Lifecycle events record themselves, and only when they change something.
    if (event.verb != ScriptVerb::Background && event.verb != ScriptVerb::Foreground)
        record(event);
    switch (event.verb) {
        case ScriptVerb::Down:
            events->dispatchTouch(engine::TouchPhase::Began, event.id, event.point);
            break;
        case ScriptVerb::Move:
            events->dispatchTouch(engine::TouchPhase::Moved, event.id, event.point);
            break;
        case ScriptVerb::Up:
            events->dispatchTouch(engine::TouchPhase::Ended, event.id, event.point);
            break;
        case ScriptVerb::Background:
            goToBackground();
            break;
        case ScriptVerb::Foreground:
            comeToForeground();
            break;
    }
}

void FrameRunner::goToBackground() {
    if (inBackground_)
        return;
    inBackground_ = true;
    ScriptEvent e;
    e.verb = ScriptVerb::Background;
    record(e);
    // A finger on the glass is lost when the app leaves the screen.
    engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    application_.applicationDidEnterBackground();
}

void FrameRunner::comeToForeground() {
    if (!inBackground_)
        return;
    inBackground_ = false;
    ScriptEvent e;
    e.verb = ScriptVerb::Foreground;
    record(e);
    application_.applicationWillEnterForeground();
}

bool FrameRunner::writePeriodicOutputs(const engine::SdlRenderer* shots) const {
    bool ok = true;
    if (options_.screenshotEvery > 0 && frame_ % options_.screenshotEvery == 0) {
        ok = writeScreenshot(shots, framedFileName(options_.screenshotFile, frame_)) && ok;
    }
    if (options_.dumpEvery > 0 && frame_ % options_.dumpEvery == 0) {
        ok = writeDump(framedFileName(options_.dumpSceneFile, frame_)) && ok;
    }
    return ok;
}

bool FrameRunner::writeFinalOutputs(const engine::SdlRenderer* shots) const {
    bool ok = true;
    if (!options_.screenshotFile.empty() && options_.screenshotEvery == 0) {
        ok = writeScreenshot(shots, options_.screenshotFile) && ok;
    }
    if (!options_.dumpSceneFile.empty() && options_.dumpEvery == 0)
        ok = writeDump(options_.dumpSceneFile) && ok;
    return ok;
}

bool FrameRunner::writeScreenshot(const engine::SdlRenderer* shots, const std::string& path) const {
    if (!shots) {
        engine::log("quillora: no drawing to take %s from", path.c_str());
        return false;
    }
    return shots->saveScreenshot(path);
}

bool FrameRunner::writeDump(const std::string& path) const {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) {
        engine::log("quillora: no running scene to dump into %s", path.c_str());
        return false;
    }
    return engine::writeSceneDump(*scene, path);
}

}  // namespace app
