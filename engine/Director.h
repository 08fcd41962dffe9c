// The director: the running scene, the frame loop and the screen's geometry. One frame is one call of
// mainLoop(): scene change, schedules, actions (unless paused or stopped), drawing, pool drain. Touches are
// handed to the event dispatcher before mainLoop() by the platform.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TransitionFade;

enum class ResolutionPolicy {
    FIXED_WIDTH,   // the design width is kept, the height follows the frame's aspect ratio
    FIXED_HEIGHT,  // the design height is kept, the width follows
    EXACT_FIT,     // the design size as given, stretched
};

class Director {
public:
    static Director* getInstance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Back to a fresh start (tests): no scenes, listeners, schedules or actions, the pool drained, frame
    // count 0, not paused, animating, default sizes (640×960 frame, 320×480 design, content scale 1).
    void reset();

    // --- geometry ---
    void setFrameSize(const Size& pixels);
    const Size& getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    ResolutionPolicy getResolutionPolicy() const { return policy_; }
    // The design size after the policy: what is visible, in points.
    Size getWinSize() const { return visibleSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return Vec2(); }
    // Frame pixels per design point, horizontally and vertically.
    float getFrameScaleX() const;
    float getFrameScaleY() const;
    // Texture pixels per point.
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setContentScaleFactor(float scale);

    // --- time ---
    double getAnimationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds);
    // The time step of every frame.
    float getDeltaTime() const { return static_cast<float>(animationInterval_); }
    uint64_t getTotalFrames() const { return totalFrames_; }
    void setDisplayStats(bool show) { (void)show; }

    // --- scenes ---
    // Enters the scene at once when nothing runs yet (else it is a replaceScene).
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame. A TransitionFade is a scene.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    bool isInTransition() const;

    // --- loop ---
    // Paused: schedules and actions stop; drawing and touches go on.
    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    // Stopped: nothing is simulated or drawn, frames are still counted.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    // Asks the program to stop after this frame.
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }

    void mainLoop(Renderer* renderer);

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

private:
    friend class TransitionFade;
    Director();
    ~Director();

    void applyResolution();
    void setNextScene();
    void exitScene(Scene* scene);
    // The fade has ended: `scene` (already entered) becomes the running scene.
    void transitionFinished(TransitionFade* transition, Scene* scene);

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;

    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;

    Size frameSize_{640.f, 960.f};
    Size designSize_{320.f, 480.f};
    Size visibleSize_{320.f, 480.f};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_WIDTH;
    float contentScaleFactor_ = 1.f;
    double animationInterval_ = 1.0 / 60.0;
    uint64_t totalFrames_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
};

}  // namespace engine
