// The options this run was started with, for the parts of the program that set themselves up from them
// (the host's log and its simulated video, for one).
#pragma once

#include "app/CommandLine.h"

namespace app {

// Defaults until the program has parsed its command line.
const Options& programOptions();
void setProgramOptions(const Options& options);

}  // namespace app
