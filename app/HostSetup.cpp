#include "app/HostSetup.h"

#include <cstdio>

#include "Native/NativeInterface.h"
#include "host/desktop/DesktopHost.h"

namespace app {

HostSetup::HostSetup() : host_(std::make_unique<DesktopHost>()) {}

HostSetup::~HostSetup() {
    if (NativeInterface::getHost() == host_.get())
        NativeInterface::setHost(nullptr);
}

bool HostSetup::start(const Options& options) {
    if (!options.hostLogFile.empty() && !host_->setLogPath(options.hostLogFile)) {
        std::fprintf(stderr, "quillora: --host-log: cannot write %s\n", options.hostLogFile.c_str());
        return false;
    }
    NativeInterface::setHost(host_.get());
    return true;
}

}  // namespace app
