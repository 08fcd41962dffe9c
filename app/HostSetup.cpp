/*
 * Owns the desktop host for a run: the constructor makes it, start() configures and then registers
 * it, and the destructor takes the registration back. Registration comes last, so the game never
 * meets a half-configured host.
 */
#include "app/HostSetup.h"

#include <cstdio>

#include "Native/NativeInterface.h"
#include "host/desktop/DesktopVideo.h"

namespace app {

namespace {

DesktopVideo::Outcome videoOutcome(VideoOutcome video) {
    switch (video) {
        case VideoOutcome::Close:
            return DesktopVideo::Outcome::Close;
        case VideoOutcome::None:
            return DesktopVideo::Outcome::None;
        case VideoOutcome::Succeed:
            break;
    }
    // Reached by Succeed, and by a value outside the enum.
    return DesktopVideo::Outcome::Succeed;
}

}  // namespace

HostSetup::HostSetup() : host_(std::make_unique<DesktopVideo>()) {}

HostSetup::~HostSetup() {
    // Clears the registration only if it is still this host, so one registered by someone else
    // since, or before a failed start(), stays.
    if (NativeInterface::getHost() == host_.get())
        NativeInterface::setHost(nullptr);
}

bool HostSetup::start(const Options& options) {
    if (!options.hostLogFile.empty() && !host_->setLogPath(options.hostLogFile)) {
        std::fprintf(stderr, "quillora: --host-log: cannot write %s\n", options.hostLogFile.c_str());
        return false;
    }
    // The constructor made the host with its simulated video (--video).
    static_cast<DesktopVideo&>(*host_).setOutcome(videoOutcome(options.video));
    host_->setCanAdRectSplashShow(options.simulatedAd);
    NativeInterface::setHost(host_.get());
    return true;
}

}  // namespace app
