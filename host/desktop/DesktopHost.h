// The host application on a desktop: every call the game makes is written as one line to the host log
// ("reportScore(12, 0)", "launchTwitter(\"text\")"), and a shared text is also put on the clipboard.
#pragma once

#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Native/NativeHost.h"

class DesktopHost : public NativeHost {
public:
    DesktopHost() = default;

    // Lines go to this file from now on, which starts empty; an empty path writes nowhere. false and a log
    // line when the file cannot be opened (nothing is written then).
    bool setLogPath(const std::string& path);
    // The answer to getCanAdRectSplashShow(). A desktop has no rectangle ad, so false unless set; true is the
    // simulated ad, and then the prompt's icon-ad placement lays a labelled stand-in over the screen.
    void setCanAdRectSplashShow(bool answer);
    // A report the host sends back to the game, written as "<- " and the call.
    void logReport(std::string_view call);
    // A call the game made that a part of the host outside this class answers, written as it is.
    void logCall(std::string_view call);

    // Text in double quotes with C escapes (\" \\ \n \t, \xNN for other control bytes and for bytes that
    // are not UTF-8); well-formed UTF-8 is kept as it is.
    static std::string quote(std::string_view text);

    void launchTwitter(std::string_view text) override;
    void launchTwitterWithImage(std::string_view text, std::string_view image) override;
    void launchReview() override;
    bool getCanAdRectSplashShow() override;
    void showIconAd(int placement) override;
    void showAdSplash(int kind) override;
    void showAllLeaderBoard() override;
    void showLeaderBoard(int board) override;
    void reportScore(int score, int board) override;
    void reportAchievement(int id) override;
    void sendStartTracking(int id) override;
    void sendClearTracking(int id) override;

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    void write(const std::string& line);

    std::mutex mutex_;  // a call may come from any thread
    std::unique_ptr<std::FILE, FileCloser> log_;
    bool canAdRectSplashShow_ = false;
};
