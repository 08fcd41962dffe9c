// The host application the game talks to when the program runs on a desktop: chosen, configured from the
// command line and registered for the length of a run.
#pragma once

#include <memory>

#include "app/CommandLine.h"

class DesktopHost;

namespace app {

class HostSetup {
public:
    HostSetup();
    ~HostSetup();  // unregisters the host before it goes
    HostSetup(const HostSetup&) = delete;
    HostSetup& operator=(const HostSetup&) = delete;

    // Opens the host log (--host-log) and registers the host. False, with a message, when the log cannot be
    // written.
    bool start(const Options& options);

private:
    std::unique_ptr<DesktopHost> host_;
};

}  // namespace app
