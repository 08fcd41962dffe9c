// The turns of the main loop that the headless and the window runs share: frame numbering, scripted events,
// going to the background and back, and the screenshots and scene dumps the command line asks for.
#pragma once

#include <functional>
#include <vector>

#include "app/CommandLine.h"
#include "app/InputScript.h"
#include "app/Replay.h"
#include "engine/Touch.h"

namespace engine {
class Application;
class Renderer;
class SdlRenderer;
}  // namespace engine

namespace app {

class FrameRunner {
public:
    FrameRunner(const Options& options, std::vector<ScriptEvent> script, engine::Application& application);

    // The touches a player program (the autopilot) puts in before frame F, after the script's.
    using Player = std::function<std::vector<ScriptEvent>(int frame)>;
    void setPlayer(Player player) { player_ = std::move(player); }
    // Before frame 1: replaces the title by a run (--stage).
    void setStart(std::function<void()> start) { start_ = std::move(start); }
    // Every event delivered from now on is appended to the replay, under the frame it came before.
    void setRecording(Replay* replay) { recording_ = replay; }

    // One turn: frame F's scripted events, then the director's frame, drawn when `renderer` is given.
    void step(engine::Renderer* renderer);
    // A finger from the window, between frames: it counts for the coming frame.
    void windowTouch(engine::TouchPhase phase, int id, const engine::Vec2& point);
    // Frames run so far; the one just run after step().
    int frame() const { return frame_; }
    // --frames reached, or the director was asked to end.
    bool done() const;

    // Lifecycle, from the script or the window; a repeated call changes nothing.
    void goToBackground();
    void comeToForeground();
    bool inBackground() const { return inBackground_; }

    // The outputs due after the frame just run (every N frames). False when one could not be written.
    bool writePeriodicOutputs(const engine::SdlRenderer* shots) const;
    // The outputs of the last frame (those not asked for every N frames).
    bool writeFinalOutputs(const engine::SdlRenderer* shots) const;

private:
    void apply(const ScriptEvent& event);
    void record(const ScriptEvent& event);
    // The frame an event arriving now counts for: this one while it is being delivered, else the next.
    int eventFrame() const { return delivering_ ? frame_ : frame_ + 1; }
    bool writeScreenshot(const engine::SdlRenderer* shots, const std::string& path) const;
    bool writeDump(const std::string& path) const;

    const Options& options_;
    ScriptPlayer script_;
    engine::Application& application_;
    int frame_ = 0;
    bool inBackground_ = false;
    bool delivering_ = false;
    Player player_;
    std::function<void()> start_;
    Replay* recording_ = nullptr;
};

}  // namespace app
