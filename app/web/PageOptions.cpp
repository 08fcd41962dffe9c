#include "app/web/PageOptions.h"

#include "app/web/Page.h"
#include "engine/Log.h"

namespace app::web {

namespace {

// Long enough for any good value; a longer one is cut in the log line.
constexpr size_t kShownValue = 40;

std::string shown(const std::string& value) {
    return value.size() <= kShownValue ? value : value.substr(0, kShownValue) + "...";
}

// Runs one flag (with its value, if any) through the command line's parser on its own, so one bad parameter
// leaves the others standing.
std::optional<Options> parseOne(std::vector<std::string> args, std::string& error) {
    CommandLineResult parsed = parseCommandLine(args);
    if (!parsed.options)
        error = parsed.error;
    return parsed.options;
}

}  // namespace

PageOptions optionsFromParameters(const PageParameter& parameter) {
    PageOptions page;
    if (std::optional<std::string> stage = parameter("stage")) {
        std::string error;
        if (auto parsed = parseOne({"--stage", *stage}, error)) {
            page.options.stage = parsed->stage;
            page.options.challenge = parsed->challenge;
        } else {
            page.refused.push_back("?stage=" + shown(*stage) + ": " + error);
        }
    }
    if (std::optional<std::string> seed = parameter("seed")) {
        std::string error;
        if (auto parsed = parseOne({"--seed", *seed}, error))
            page.options.seed = parsed->seed;
        else
            page.refused.push_back("?seed=" + shown(*seed) + ": " + error);
    }
    if (std::optional<std::string> pilot = parameter("autopilot")) {
        // "?autopilot" alone says yes, as the flag does.
        if (pilot->empty() || *pilot == "1" || *pilot == "true")
            page.options.autopilot = true;
        else if (*pilot != "0" && *pilot != "false")
            page.refused.push_back("?autopilot=" + shown(*pilot) + ": the autopilot is 1 (on) or 0 (off)");
    }
    return page;
}

Options pageOptions() {
    PageOptions page = optionsFromParameters(pageParameter);
    for (const std::string& line : page.refused)
        engine::log("page: %s; left out", line.c_str());
    return page.options;
}

}  // namespace app::web
