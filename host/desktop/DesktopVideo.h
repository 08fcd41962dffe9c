// The desktop host with a simulated rewarded video, so the revive can be played without a phone. Asking
// to play writes "showAdVideo()" to the host log; a moment later, on the engine's thread, the reports of the
// chosen outcome come back through the game's native report entry points, each written to the host log
// as "<- didVideoAdShowFinish(true)" and so on.
#pragma once

#include "host/desktop/DesktopHost.h"

class DesktopVideo : public DesktopHost {
public:
    enum class Outcome {
        Succeed,  // watched to the end, then the video screen closes
        Close,    // closed before the end
        None,     // no video to play
    };

    // How long the simulated video plays before its reports come back.
    static constexpr float kReportDelay = 1.f;

    explicit DesktopVideo(Outcome outcome = Outcome::Succeed) : outcome_(outcome) {}
    ~DesktopVideo() override;
    DesktopVideo(const DesktopVideo&) = delete;
    DesktopVideo& operator=(const DesktopVideo&) = delete;

    void setOutcome(Outcome outcome) { outcome_ = outcome; }
    Outcome getOutcome() const { return outcome_; }

    // Starts the video unless there is none; a second request while one plays starts it again.
    bool showAdVideo() override;
    bool getIsVideoAvailable() override;

private:
    void deliverReports();

    Outcome outcome_;
};
