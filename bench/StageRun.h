// A busy stage for the benchmarks: a challenge run of stage 1 (the free-running stage, no goal) in the storm
// world, with its rope, bar pairs, rain and thunder, flown by the autopilot and restarted when it ends.
#pragma once

#include "Game/Autopilot/Autopilot.h"
#include "Game/Autopilot/ObstacleView.h"

class GameScene;
class Stage1Layer;

namespace engine {
class Renderer;
}

namespace bench {

class StageRun {
public:
    // Sounds: written down (no device needed), or played through the mixer as in the game (the bench sets
    // SDL_AUDIODRIVER=dummy); a mixer that cannot open goes silent.
    enum class Sound { Recorded, Mixer };
    // The world of the run: 1 plain (no weather), 2 deep sea, 4 storm.
    explicit StageRun(int world = 4, Sound sound = Sound::Recorded);
    ~StageRun();
    StageRun(const StageRun&) = delete;
    StageRun& operator=(const StageRun&) = delete;

    // Engine, atlases and records as start-up leaves them, then the first run flown into full play (rope
    // across the screen, weather falling). False when the stage cannot be built or started.
    bool begin(engine::Renderer* renderer);
    // One frame of play: the finger for this frame is set, then the director runs the frame.
    void step(engine::Renderer* renderer);
    // The two halves of step(), for a benchmark that counts only the frame: the finger is the platform's
    // input, handed over before the frame.
    void moveFinger();
    void runFrame(engine::Renderer* renderer);
    // Stops the sounds still playing. A benchmark runs far faster than real time: without this every point's
    // sound would still be playing at the next ones and take a mixer channel of its own, where a run in real
    // time reuses one channel as each sound ends long before the next point.
    void endSounds();
    // The run has ended (a bar or an edge): time for restart().
    bool isOver() const;
    // The ending plays for a second, then a new run replaces it and is flown into full play.
    bool restart(engine::Renderer* renderer);
    // Ends the running run at once, as a fall out of the bottom would.
    void crash();

    GameScene* game() const { return game_; }
    Stage1Layer* stage() const;
    int getRestarts() const { return restarts_; }
    // Points flown over every run so far.
    int getPoints() const { return points_ + currentScore(); }

private:
    bool startRun(engine::Renderer* renderer);
    void setFinger(bool down);
    int currentScore() const;

    int world_;
    Sound sound_;
    GameScene* game_ = nullptr;  // in the running scene, not owned
    autopilot::Autopilot pilot_;
    autopilot::ObstacleView view_;  // kept, so a frame reuses its lists
    bool fingerDown_ = false;
    int restarts_ = 0;
    int points_ = 0;
};

}  // namespace bench
