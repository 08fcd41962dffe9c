// Offered over a failed run when a revive is allowed: a pulsing disk with a two-second countdown ring, how
// many points the clear still needs, and after a moment a skip button. Touching the disk plays a rewarded
// video; watched to the end it revives the run, while closing it, skipping or the end of the countdown
// leads to the ending. The layer tells the scene under it through ReviveDelegate.
#pragma once

#include "Game/Layers/ModalLayer.h"
#include "VideoAd/VideoAdDelegate.h"

class ReviveDelegate {
public:
    virtual ~ReviveDelegate() = default;
    // The video was watched: continue the run.
    virtual void reviveTouched() {}
    // No revive: show the ending.
    virtual void displayEndingLayer() {}
};

class ReviveLayer : public ModalLayer, public VideoAdDelegate {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagText = 2,
        kTagDisk = 3,
        kTagSkipMenu = 7,
        kTagFailureText = 8,
    };
    // Children of the disk.
    enum DiskTag {
        kTagCountdown = 4,
        kTagInnerDisk = 5,
        kTagReviveText = 6,
    };

    static ReviveLayer* createWithDelegate(ReviveDelegate* delegate, int score, int goal);
    bool initWithDelegate(ReviveDelegate* delegate, int score, int goal);
    ~ReviveLayer() override;

    void onEnterTransitionDidFinish() override;
    // A video still being waited for is let go, so its late reports cannot reach a removed layer.
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void setSkipBtn();
    // The countdown.
    void update(float dt) override;
    // The disk was touched: play the video if one is available.
    void reviveTouched();
    void skipTouched();

    void onReportVideoAdAvailable() override;
    void showVideoAdCallbackDidFinishVideoSucceeded() override;
    void onReportVideoAdClosed() override;

    bool getIsRevivePossible() const { return isRevivePossible; }
    bool getIsVideoSucceeded() const { return isVideoSucceeded; }

protected:
    ReviveLayer() = default;

    void setBG();
    void setText(int score, int goal);
    void setReviveButton();
    void letVideoGo();

    ReviveDelegate* delegate = nullptr;  // not owned
    float countdownSpeed = 50.f;         // percent per second
    bool isRevivePossible = true;
    bool isVideoSucceeded = false;
    bool isWaitingForVideo = false;  // registered as the video's delegate, no report yet
};
