// The small yes/no prompt laid over the ending: share the result, review the app, or look at the stage's
// leaderboard. The answer goes to a SplashDelegate.
#pragma once

#include "Game/Layers/ModalLayer.h"

class SplashDelegate {
public:
    virtual ~SplashDelegate() = default;
    virtual void tweetTouched() {}
    virtual void reviewTouched() {}
    virtual void rankingTouched() {}
    virtual void splashCloseTouched() {}
};

class SplashLayer : public ModalLayer {
public:
    // Children, z-order equal to tag.
    enum Tag {
        kTagBG = 1,
        kTagFrame = 2,
        kTagText = 3,
        kTagMenu = 4,
    };

    // What the prompt asks.
    enum Type {
        kTypeTweet = 0,
        kTypeReview = 1,
        kTypeRanking = 2,
    };

    static SplashLayer* createWithDelegate(SplashDelegate* delegate, int type);
    bool initWithDelegate(SplashDelegate* delegate, int type);

    void onEnter() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    void yesTouched(engine::Ref* sender = nullptr);
    void noTouched(engine::Ref* sender = nullptr);

    int getType() const { return type; }
    // The text picture of a prompt type in the player's language; "" for an unknown type.
    static std::string textFrameName(int type);

protected:
    SplashLayer() = default;

    void setBG();
    void setMenu();

    SplashDelegate* delegate = nullptr;  // not owned
    int type = kTypeTweet;
};
