// The title screen: title image, the stage and play buttons, the icon row (sound, share, ranking, tutorial)
// and the stage-1 best score. Entering it always marks the next run as an ordinary one.
#pragma once

#include <string>

#include "Game/GameMode.h"
#include "engine/Scene.h"
#include "engine/Types.h"

namespace engine {
class Label;
class Ref;
}  // namespace engine

class TitleScene : public engine::Scene {
public:
    // Children of the title, z-order equal to tag.
    enum Tag {
        kTagBackground = 1,
        kTagTitle = 2,
        kTagMainMenu = 3,
        kTagIconMenu = 4,
        kTagSound = 6,  // inside the icon menu
        kTagTwitter = 7,
        kTagRanking = 8,
        kTagTutorial = 9,
        kTagBestScore = 11,
        kTagAttract = 20,  // the attract mode, above everything so it sees every touch first
    };

    // Where the tutorial goes when it ends.
    enum TutorialNext {
        kTutorialNextTitle = 0,
        kTutorialNextSelect = 1,
        kTutorialNextChallenge = 2,
    };

    // A plain scene holding a new title; start-up passes true, every later way back false.
    static engine::Scene* createScene(bool isStartingUp);
    static TitleScene* createWithStartingUp(bool isStartingUp);
    bool initWithStartingUp(bool isStartingUp);
    ~TitleScene() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void startTouched(engine::Ref* sender);
    void startTouched2(engine::Ref* sender);
    void soundTouched(engine::Ref* sender);
    void twitterTouched(engine::Ref* sender);
    void rankingTouched(engine::Ref* sender);
    void tutorialTouched(engine::Ref* sender);

    void startGame();
    void startGame(_GameMode mode);
    void startTutorial(TutorialNext next);

    void setBestScore();
    // The sound icon shows the Sound record again (after it changed elsewhere, as by a key).
    void showSoundState();
    engine::Label* getBestScoreLabel() const;

    // The text the share icon hands to the host on a target platform (3 Android, 4 iPhone, 5 iPad).
    static std::string shareText(int platform);
    // Until the tutorial has been entered once, the start buttons detour through it.
    static bool needsTutorial();

protected:
    TitleScene() = default;

private:
    void setBackground();
    void setTitle();
    void setMainMenu();
    void setIconMenu();
    void setBestScoreLabel();
    void startChallenge();

    engine::Size winSize;
    engine::Vec2 center_;
    int targetPlatform_ = 0;
    engine::Vec2 bestScorePosition_;
    bool isStartingUp_ = false;
};
