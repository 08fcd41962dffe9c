// What the page's address may ask of the game: the run to start in (?stage=N or ?stage=challenge), the
// autopilot (?autopilot=1) and the random seed (?seed=N), the same as --stage, --autopilot and --seed on the
// desktop and checked by the same parser. Nothing else of the command line is taken from an address: files,
// logs and records stay the page's own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace app::web {

// The value of one parameter of the address, empty when it is not there.
using PageParameter = std::function<std::optional<std::string>(const std::string& name)>;

struct PageOptions {
    Options options;
    // One line per parameter that was refused and left out: "?stage=11: ...".
    std::vector<std::string> refused;
};

PageOptions optionsFromParameters(const PageParameter& parameter);

// The options of this page's address; every refused parameter is logged.
Options pageOptions();

}  // namespace app::web
