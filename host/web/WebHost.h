// The host application in a browser: the desktop host's log (one line per call, on the page's console),
// sharing (the text and the page's address) through the browser's share sheet where it has one and the
// clipboard otherwise, and a rewarded video simulated by a card on the page that the player watches to the
// end or closes.
#pragma once

#include "host/desktop/DesktopHost.h"

class WebHost : public DesktopHost {
public:
    WebHost() = default;
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void launchTwitter(std::string_view text) override;
    void launchTwitterWithImage(std::string_view text, std::string_view image) override;
    bool showAdVideo() override;
    bool getIsVideoAvailable() override;

    // The card's answer: watched to the end, or closed before. The reports reach the game in the next
    // frame, on the engine's thread, as the phone's host delivers them.
    void videoFinished(bool watched);

private:
    void share(std::string_view text);
    void deliverReports(bool watched);

    bool playing_ = false;
};
