#include "app/CommandLine.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <string_view>

namespace app {

namespace {

template <class T>
std::optional<T> parseInteger(std::string_view text) {
    T value{};
    if (text.empty())
        return std::nullopt;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> parsePositive(std::string_view text) {
    const auto value = parseInteger<int>(text);
    if (!value || *value < 1)
        return std::nullopt;
    return value;
}

// The screenshot surface (4 bytes a pixel, its size and pitch in an int) of the largest window fits.
static_assert(4LL * kMaxWindowSide * kMaxWindowSide <= INT_MAX, "a screenshot of the largest window fits");

bool parseWindowSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto w = parsePositive(text.substr(0, x));
    const auto h = parsePositive(text.substr(x + 1));
    if (!w || !h || *w > kMaxWindowSide || *h > kMaxWindowSide)
        return false;
    width = *w;
    height = *h;
    return true;
}

// One flag of the command line. Adding a flag is one row in kFlags below (and a field of Options): the parser
// and
// --help both read the table.
struct FlagSpec {
    const char* name;   // "--frames"
    const char* value;  // what follows it in --help ("N", "FILE"); empty for a switch
    const char* needs;  // the error's words for a missing or refused value: "--frames needs <needs>"
    const char* help;   // the --help line; empty (with an empty value) for an alias
    bool (*set)(Options&, std::string_view value);  // false refuses the value
};

bool oneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
    for (std::string_view c : choices) {
        if (value == c)
            return true;
    }
    return false;
}

// The setters of the table. Each returns false for a value it refuses; the flag's `needs` then names what it
// takes.
template <std::string Options::*Field>
bool setPath(Options& o, std::string_view v) {
    if (v.empty())
        return false;
    o.*Field = std::string(v);
    return true;
}

template <int Options::*Field>
bool setCount(Options& o, std::string_view v) {
    const auto n = parsePositive(v);
    if (n)
        o.*Field = *n;
    return n.has_value();
}

template <bool Options::*Field>
bool setSwitch(Options& o, std::string_view) {
    o.*Field = true;
    return true;
}

bool setSeed(Options& o, std::string_view v) {
    const auto n = parseInteger<uint32_t>(v);
    if (n)
        o.seed = *n;
    return n.has_value();
}

bool setLanguage(Options& o, std::string_view v) {
    if (!oneOf(v, {"ja", "en"}))
        return false;
    o.language = std::string(v);
    return true;
}

bool setPlatform(Options& o, std::string_view v) {
    if (!oneOf(v, {"desktop", "android", "iphone", "ipad"}))
        return false;
    o.platform = std::string(v);
    return true;
}

bool setVideo(Options& o, std::string_view v) {
    if (v == "succeed") {
        o.video = VideoOutcome::Succeed;
    } else if (v == "close") {
        o.video = VideoOutcome::Close;
    } else if (v == "none") {
        o.video = VideoOutcome::None;
    } else {
        return false;
    }
    return true;
}

bool setWindow(Options& o, std::string_view v) {
    return parseWindowSize(v, o.windowWidth, o.windowHeight);
}

bool setStage(Options& o, std::string_view v) {
    if (v == "challenge") {
        o.challenge = true;
        o.stage = 1;
        return true;
    }
    const auto n = parseInteger<int>(v);
    if (!n || *n < 1 || *n > 10)
        return false;
    o.stage = *n;
    o.challenge = false;
    return true;
}

// One row per flag, in the order --help lists them. `value` is empty for a switch; `needs` words the error
// for a missing or refused value ("--frames needs a number of at least 1").
const FlagSpec kFlags[] = {
    {"--headless", "", "", "no window (needs --frames)", setSwitch<&Options::headless>},
    {"--frames", "N", "a number of at least 1", "run frames 1 to N, then stop", setCount<&Options::frames>},
    {"--seed", "N", "a number from 0 to 4294967295", "seed the random source", setSeed},
    {"--input", "FILE", "a file name", "scripted events: F down|move|up ID X Y, F background|foreground",
     setPath<&Options::inputFile>},
    {"--data-dir", "DIR", "a file name", "where the stored records live", setPath<&Options::dataDir>},
    {"--log", "FILE", "a file name", "the debug log", setPath<&Options::logFile>},
    {"--host-log", "FILE", "a file name", "one line per host call", setPath<&Options::hostLogFile>},
    {"--screenshot", "FILE", "a file name", "PNG of the last frame", setPath<&Options::screenshotFile>},
    {"--screenshot-every", "N", "a number of at least 1", "one PNG every N frames, FILE-%06d.png",
     setCount<&Options::screenshotEvery>},
    {"--dump-scene", "FILE", "a file name", "JSON of the running scene at the end",
     setPath<&Options::dumpSceneFile>},
    {"--dump-every", "N", "a number of at least 1", "one dump every N frames, FILE-%06d.json",
     setCount<&Options::dumpEvery>},
    {"--language", "ja|en", "ja or en", "texts and pictures in Japanese or English (default: the locale)",
     setLanguage},
    {"--platform", "desktop|android|iphone|ipad", "desktop, android, iphone or ipad",
     "the platform to answer as", setPlatform},
    {"--video", "succeed|close|none", "succeed, close or none", "how the simulated rewarded video ends",
     setVideo},
    {"--window", "WxH", "a size like 640x960, at most 8192 on a side",
     "window or frame size in pixels (640x960), at most 8192 on a side", setWindow},
    {"--autopilot", "", "", "the autopilot flies every run", setSwitch<&Options::autopilot>},
    {"--stage", "N|challenge", "a stage from 1 to 10 or challenge",
     "start in the run of stage N (or the challenge run), not the title", setStage},
    {"--record", "FILE", "a file name", "write a replay: seed, screen, language, records, every input",
     setPath<&Options::recordFile>},
    {"--replay", "FILE", "a file name", "play a replay back exactly (its seed, screen and input)",
     setPath<&Options::replayFile>},
    {"--simulate-ad", "", "", "the host shows a labelled stand-in for its rectangle ad",
     setSwitch<&Options::simulatedAd>},
    {"--version", "", "", "print the version and stop", setSwitch<&Options::version>},
    {"--help", "", "", "print this and stop", setSwitch<&Options::help>},
    {"-h", "", "", "", setSwitch<&Options::help>},
};

const FlagSpec* findFlag(std::string_view name) {
    for (const FlagSpec& f : kFlags) {
        if (name == f.name)
            return &f;
    }
    return nullptr;
}

// Checks between flags, once the whole line is read.
std::string checkCombination(const Options& options) {
    if (!options.replayFile.empty()) {
        // A replay brings its own seed, screen, start and input; the same flags beside it would disagree.
        if (options.seed || !options.inputFile.empty() || options.autopilot || options.stage != 0 ||
            !options.language.empty() || !options.recordFile.empty())
            return "--replay takes its seed, language, stage and input from its file: leave out --seed, "
                   "--language, --stage, --input, --autopilot and --record";
    }
    // A headless replay runs the frames it recorded unless told otherwise.
    if (options.headless && options.frames == 0 && options.replayFile.empty())
        return "--headless needs --frames N";
    if (options.screenshotEvery > 0 && options.screenshotFile.empty())
        return "--screenshot-every needs --screenshot FILE";
    if (options.dumpEvery > 0 && options.dumpSceneFile.empty())
        return "--dump-every needs --dump-scene FILE";
    return {};
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
    Options options;
    auto fail = [](std::string message) { return CommandLineResult{std::nullopt, std::move(message)}; };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        if (flag.rfind("--", 0) == 0) {
            const size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag.resize(eq);
            }
        }
        const FlagSpec* row = findFlag(flag);
        if (!row) {
            if (flag.rfind("-", 0) == 0)
                return fail("unknown option " + flag);
            return fail("unexpected argument " + flag);
        }
        const bool isSwitch = row->value[0] == '\0';
        if (isSwitch) {
            if (inlineValue)
                return fail(flag + " takes no value");
            row->set(options, {});
            continue;
        }
        const std::string needs = flag + " needs " + row->needs;
        if (!inlineValue && i + 1 >= args.size())
            return fail(needs);
        const std::string value = inlineValue ? *inlineValue : args[++i];
        if (!row->set(options, value))
            return fail(needs);
    }

    if (options.help || options.version)
        return {options, {}};
    if (std::string problem = checkCombination(options); !problem.empty())
        return fail(std::move(problem));
    return {options, {}};
}

std::string usageText() {
    std::string text = "usage: quillora [options]\n";
    for (const FlagSpec& f : kFlags) {
        if (f.help[0] == '\0' && f.value[0] == '\0')
            continue;  // an alias
        std::string line = std::string("  ") + f.name;
        if (f.value[0] != '\0')
            line += std::string(" ") + f.value;
        if (f.help[0] != '\0') {
            if (line.size() < 29)
                line.resize(29, ' ');
            else
                line += "  ";
            line += f.help;
        }
        text += line + "\n";
    }
    return text;
}

std::string framedFileName(const std::string& path, int frame) {
    char number[16];
    std::snprintf(number, sizeof number, "-%06d", frame);
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const size_t base = slash == std::string::npos ? 0 : slash + 1;
    // A leading dot names a hidden file, not an extension.
    const bool hasExtension = dot != std::string::npos && dot > base;
    if (!hasExtension)
        return path + number;
    return path.substr(0, dot) + number + path.substr(dot);
}

}  // namespace app
