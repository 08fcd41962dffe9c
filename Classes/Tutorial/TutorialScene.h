// The guided first flight: a help card explains the one-touch control, the practice course teaches it with
// picture hints, and after three passed pairs or the first crash an ending card leads on to where the player
// was heading. Entering it at all marks the tutorial as done. The screen's controller: it owns the
// heads-up pictures, the three cards and the course, and answers the cards' delegates.
#pragma once

#include <string>

#include "App/AssetNames.h"
#include "Tutorial/TutorialEndingLayer.h"
#include "Tutorial/TutorialHelpLayer.h"
#include "Tutorial/TutorialSkipLayer.h"
#include "engine/Layer.h"
#include "engine/Types.h"

namespace engine {
class Label;
class Menu;
class Scene;
}  // namespace engine

class TutorialLayer;

class TutorialScene : public engine::Layer,
                      public SkipDelegate,
                      public TutorialHelpDelegate,
                      public TutorialEndingDelegate {
public:
    // Where the tutorial goes when it ends; any other value goes to the title.
    enum TutorialTransitionScenes {
        kTransitionTitle = 0,
        kTransitionSelect = 1,
        kTransitionGame = 2,
    };

    // Children: z-order and tag are the same number.
    enum ChildTag {
        kTagBackground = 1,
        kTagTutorialLayer = 2,
        kTagFinger = 3,
        kTagText = 4,
        kTagScoreLabel = 7,
        kTagStatus = 8,
        kTagSkipMenu = 9,
        kTagHelp = 10,
        kTagEnding = 11,
        kTagSkip = 12,
    };
    // The tutorial's tag in the engine scene createScene makes.
    static constexpr int kTagTutorialScene = 10;

    static constexpr const char* kAtlasPlist = AssetNames::kTutorialAtlas;
    static constexpr const char* kAtlasTexture = "tutorial_image.png";

    // An engine scene holding a new tutorial as its child with tag 10.
    static engine::Scene* createScene(int target);
    static TutorialScene* create(int target);
    bool init(int target);
    // Takes the tutorial's pictures out of the caches.
    ~TutorialScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;

    virtual bool getIsSuccess() const { return isSuccess; }
    virtual void setIsSuccess(bool value) { isSuccess = value; }
    virtual bool getIsGameStart() const { return isGameStart; }
    virtual void setIsGameStart(bool value) { isGameStart = value; }
    virtual bool getIsGameOver() const { return isGameOver; }
    virtual void setIsGameOver(bool value) { isGameOver = value; }
    virtual bool getIsGamePause() const { return isGamePause; }
    virtual void setIsGamePause(bool value) { isGamePause = value; }
    // TutorialHelpDelegate: the card was dismissed.
    void startGame() override;
    // SkipDelegate: continue the paused flight.
    void restartTouched() override;
    // Every card's way out: leave for the target.
    void endTouched() override;
    // TutorialHelpDelegate: the skip menu (tag 9).
    engine::Menu* getSkipMenu() override;

    TutorialLayer* getTutorialLayer() const;
    engine::Label* getScoreLabel() const;
    int getTransitionScene() const { return transitionScene; }

    // For the course.
    int getScore() const { return score; }
    void addScore();
    // Shows the hint picture of the frame for two seconds; a newer hint replaces an older one at once.
    void showText(const std::string& frameName);
    void hideFinger();
    // Ends the course once; the ending card follows 0.5 s later.
    void endGame(bool isSuccess);

    // The skip button during the flight.
    void skipTouched();

protected:
    TutorialScene();

    void showStatus();
    void hideStatus();
    void showFinger();
    void displayEndingScene();
    void pauseGame();
    void goToNextScene();
    void setTouchEnables(bool enable);

    engine::Size winSize;
    engine::Point centerPos;
    int transitionScene = kTransitionTitle;
    int score = 0;
    bool isSuccess = false;
    bool isGameStart = false;
    bool isGameOver = false;
    bool isGamePause = false;  // behind getIsGamePause; nothing sets it

private:
    void setSprites();
};
