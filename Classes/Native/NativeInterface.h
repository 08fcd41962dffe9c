// The game's one door to the host application: sharing, store review, leaderboards, ads and tracking.
// With a Java VM handed over, every operation is a static call into the host's Java class; otherwise it goes
// to the registered NativeHost (the desktop host); with neither, it is logged and nothing happens.
// Failures never reach the caller: a line in the platform log under "NativeInterface", and questions
// answer false.
#pragma once

#include <string>

class NativeHost;

class NativeInterface {
public:
    NativeInterface() = delete;

    static void launchTwitter(const char* text);
    static void launchTwitterWithImage(const char* text, const char* image);
    static void launchReview();
    // Whether the host can show its rectangle splash ad now.
    static bool getCanAdRectSplashShow();
    // Ads are always to be displayed on this platform.
    static bool getNeedToDisplayAd();
    // 0 none, 1 title, 2 ending, 3 pause, 4 share/review/ranking prompt.
    static void showIconAd(int placement);
    static void showAdSplash(int kind);
    static void leaderBoard();
    static void leaderBoardAndroid(int board);
    static void reportScoreAndroid(int score, int board);
    static void reportAchievementAndroid(int id);
    static void sendStartTracking(int id);
    static void sendClearTracking(int id);
    // No browser hand-off on this platform.
    static void launchUrl(const char* url);

    // The host used when no Java VM is set; not owned, nullptr for none.
    static void setHost(NativeHost* host);
    static NativeHost* getHost();

    // The Java host class, slash-separated; the package is a build setting. Set it before calls begin.
    static void setJavaClassPath(const std::string& classPath);
};
