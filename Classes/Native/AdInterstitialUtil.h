// Decides when a full-screen interstitial may be shown: not right after start-up, not too often, and after a
// long stay in the background. Times are wall-clock seconds from engine::Clock.
#pragma once

#include <ctime>

class AdInterstitialUtil {
public:
    virtual ~AdInterstitialUtil() = default;

    // The one instance, made and initialised on first use; it lives until the process ends.
    static AdInterstitialUtil* getInstance();

    // Starting values; from the tenth launch on, no launch wait and half the interval. Always true.
    bool init();

    void recordLaunchTime();
    // An interstitial was just requested: the interval and the refused retries start again.
    void recordLastTime();
    void recordHideTime();

    // The title scene appeared (not the one shown at start-up).
    bool showAdSplashTitle();
    // A run was started again from the ending's retry button.
    bool showAdSplash();
    // The app came back from the background.
    bool showAdSplashBack();

    bool checkLaunchTime(std::time_t now) const;
    bool checkLastTime(std::time_t now) const;
    bool checkHideTime(std::time_t now) const;

    void debugTime(std::time_t time, const char* label) const;

private:
    AdInterstitialUtil() = default;
    // Asks the host for one interstitial and starts the interval again.
    void show();
    static std::time_t currentTime();

    std::time_t _launchTime = 0;
    std::time_t _lastTime = 0;
    std::time_t _hideTime = 0;
    int _count = 0;
    int _launchWait = 30;
    int _interval = 60;
};
