// A scene that fades from the running scene to a new one through a colour (black by default). The new
// scene is entered when the fade starts, so both scenes tick during the fade; at its end the old scene
// leaves, the new one hears that its enter transition has finished, and it becomes the running scene.
// Touches are not delivered while the fade runs.
#pragma once

#include "engine/RefPtr.h"
#include "engine/Scene.h"

namespace engine {

class TransitionFade : public Scene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    ~TransitionFade() override;

    Scene* getInScene() const { return inScene_; }
    Scene* getOutScene() const { return outScene_; }
    float getDuration() const { return duration_; }
    float getElapsed() const { return elapsed_; }
    // Alpha of the overlay as drawn now: rising over the first half, falling over the second.
    uint8_t getOverlayAlpha() const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               const Color3B& parentColor) override;

    // Ends the fade now (a new scene change while it runs).
    void finish();

protected:
    TransitionFade() = default;

private:
    friend class Director;
    // The director hands over the scene that was running (retained here).
    void setOutScene(Scene* scene);

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.f;
    float elapsed_ = 0.f;
    Color3B color_ = Color3B::BLACK;
    bool finished_ = false;
};

}  // namespace engine
