/*
 * Drives a run one frame at a time. The caller repeats step() until done(), asking for the
 * periodic outputs after each step and for the final ones once at the end. Scripted events are
 * turned into touch dispatches or lifecycle calls before the director runs the frame they belong
 * to. The frame counter ties it together: it picks the events, ends the run and numbers the output
 * files.
 */
#include "app/FrameRunner.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneDump.h"
#include "engine/platform/SdlRenderer.h"

namespace app {

// Options and application are kept by reference, so both must outlive the runner.
FrameRunner::FrameRunner(const Options& options, std::vector<ScriptEvent> script,
                         engine::Application& application)
    : options_(options), script_(std::move(script)), application_(application) {}

void FrameRunner::step(engine::Renderer* renderer) {
    // Counted up first, so the first step is frame 1, the lowest frame a script may name, and its
    // events are in before the director's loop runs.
    ++frame_;
    script_.deliver(frame_, [this](const ScriptEvent& e) { apply(e); });
    engine::Director::getInstance()->mainLoop(renderer);
}

bool FrameRunner::done() const {
    // With frames at 0 there is no limit, and the run lasts until the director ends.
    return (options_.frames > 0 && frame_ >= options_.frames) || engine::Director::getInstance()->isEnded();
}

void FrameRunner::apply(const ScriptEvent& event) {
    engine::EventDispatcher* events = engine::Director::getInstance()->getEventDispatcher();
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
    // A finger on the glass is lost when the app leaves the screen.
    engine::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    application_.applicationDidEnterBackground();
}

void FrameRunner::comeToForeground() {
    if (!inBackground_)
        return;
    // The flag pairs the two calls: the application hears of a return to the foreground only after
    // it was sent to the background.
    inBackground_ = false;
    application_.applicationWillEnterForeground();
}

bool FrameRunner::writePeriodicOutputs(const engine::SdlRenderer* shots) const {
    bool ok = true;
    // The test for more than 0 also keeps the modulo from dividing by zero. With 10, files are
    // written after frames 10, 20 and so on.
    if (options_.screenshotEvery > 0 && frame_ % options_.screenshotEvery == 0) {
        ok = writeScreenshot(shots, framedFileName(options_.screenshotFile, frame_)) && ok;
    }
    if (options_.dumpEvery > 0 && frame_ % options_.dumpEvery == 0) {
        // The write stands left of && so that it is still tried after the screenshot failed.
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
    // A run without an SdlRenderer passes null here, which counts as a failed output.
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
