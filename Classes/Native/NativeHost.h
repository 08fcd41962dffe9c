// The host application as the game sees it when no Java VM has been handed over: one virtual per host
// operation, named as the host's own methods. The desktop program implements it; NativeInterface forwards
// to the registered one.
#pragma once

#include <string_view>

class NativeHost {
public:
    virtual ~NativeHost() = default;

    // Texts are UTF-8.
    virtual void launchTwitter(std::string_view text) = 0;
    virtual void launchTwitterWithImage(std::string_view text, std::string_view image) = 0;
    virtual void launchReview() = 0;
    virtual bool getCanAdRectSplashShow() = 0;
    virtual void showIconAd(int placement) = 0;
    virtual void showAdSplash(int kind) = 0;
    virtual void showAllLeaderBoard() = 0;
    virtual void showLeaderBoard(int board) = 0;
    virtual void reportScore(int score, int board) = 0;
    virtual void reportAchievement(int id) = 0;
    virtual void sendStartTracking(int id) = 0;
    virtual void sendClearTracking(int id) = 0;

    // Rewarded video; a host without one has no video to play.
    virtual bool showAdVideo() { return false; }
    virtual bool getIsVideoAvailable() { return false; }
};
