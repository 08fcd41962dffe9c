// The overlay over a finished run: failed, cleared or last stage cleared, with retry and title buttons, and
// now and then the share / review / ranking prompt over it.
#pragma once

#include <cstdint>
#include <string>

#include "Game/GameMode.h"
#include "Game/Layers/ModalLayer.h"
#include "Game/Layers/SplashLayer.h"

class EndingLayer : public ModalLayer, public SplashDelegate {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagResult = 2,
        kTagMenu = 3,
        kTagSplash = 4,
    };

    // The ending status the game scene works out for a run.
    enum Status {
        kStatusNone = 0,
        kStatusGood = 1,
        kStatusPoor = 2,
        kStatusReview = 3,
    };

    static EndingLayer* create(_GameMode mode, int stage, int score, bool isSuccess, int endingStatus);
    bool init(_GameMode mode, int stage, int score, bool isSuccess, int endingStatus);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // Decides at random whether to lay the prompt, and which one.
    void checkSetSplash();
    void setSplash(int type);
    // Removes an open prompt and restores the ending's icon ad; nothing when no prompt is open.
    void closeSplashLayer();

    void restartTouched(engine::Ref* sender = nullptr);
    void titleTouched(engine::Ref* sender = nullptr);

    void tweetTouched() override;
    void reviewTouched() override;
    void rankingTouched() override;
    void splashCloseTouched() override;

    _GameMode getGameMode() const { return gameMode; }
    int getStage() const { return stage; }
    int getScore() const { return score; }
    bool getIsSuccess() const { return isSuccess; }
    bool getIsAllClear() const { return isAllClear; }
    int getEndingStatus() const { return endingStatus; }
    // The stage the retry button starts.
    int getNextStage() const;

    // The share text for a target platform (3 Android, 4 iPhone, 5 iPad; "" for any other).
    static std::string shareText(int platform, int stage, int score);
    // Whether a prompt is due and of which type. `draw` gives the random value and is called at most once.
    template <class Draw>
    static bool decideSplash(bool isSuccess, int endingStatus, int score, Draw&& draw, int& type);

protected:
    EndingLayer() = default;

    void setBG();
    void setMenu();

    _GameMode gameMode = kGameModeNormal;
    int stage = 1;
    int score = 0;
    bool isSuccess = false;
    bool isAllClear = false;
    int endingStatus = kStatusNone;
};

template <class Draw>
bool EndingLayer::decideSplash(bool success, int status, int runScore, Draw&& draw, int& type) {
    type = SplashLayer::kTypeTweet;
    if (success) {
        return true;
    }
    switch (status) {
        case kStatusNone:
            // A run without a point draws nothing.
            return runScore >= 1 && static_cast<uint32_t>(draw()) % 3 == 0;
        case kStatusGood:
            return (static_cast<uint32_t>(draw()) & 1u) == 0;
        case kStatusPoor:
            type = SplashLayer::kTypeRanking;
            return static_cast<uint32_t>(draw()) % 3 == 0;
        case kStatusReview:
            type = SplashLayer::kTypeReview;
            return true;
        default:
            return false;
    }
}
