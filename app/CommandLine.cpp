#include "app/CommandLine.h"

#include <charconv>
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

bool parseWindowSize(std::string_view text, int& width, int& height) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos)
        return false;
    const auto w = parsePositive(text.substr(0, x));
    const auto h = parsePositive(text.substr(x + 1));
    if (!w || !h)
        return false;
    width = *w;
    height = *h;
    return true;
}

bool oneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
    for (std::string_view c : choices) {
        if (value == c)
            return true;
    }
    return false;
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
        const bool hasNext = inlineValue.has_value() || i + 1 < args.size();
        auto value = [&]() -> std::string { return inlineValue ? *inlineValue : args[++i]; };

        if (flag == "--headless" || flag == "--help" || flag == "-h") {
            if (inlineValue)
                return fail(flag + " takes no value");
            if (flag == "--headless") {
                options.headless = true;
            } else {
                options.help = true;
            }
            continue;
        }

        struct PathFlag {
            const char* name;
            std::string Options::*field;
        };
        static const PathFlag kPathFlags[] = {
            {"--input", &Options::inputFile},
            {"--data-dir", &Options::dataDir},
            {"--log", &Options::logFile},
            {"--host-log", &Options::hostLogFile},
            {"--screenshot", &Options::screenshotFile},
            {"--dump-scene", &Options::dumpSceneFile},
        };
        bool handled = false;
        for (const PathFlag& p : kPathFlags) {
            if (flag != p.name)
                continue;
            if (!hasNext)
                return fail(flag + " needs a file name");
            std::string v = value();
            if (v.empty())
                return fail(flag + " needs a file name");
            options.*p.field = std::move(v);
            handled = true;
        }
        if (handled)
            continue;

        struct CountFlag {
            const char* name;
            int Options::*field;
        };
        static const CountFlag kCountFlags[] = {
            {"--frames", &Options::frames},
            {"--screenshot-every", &Options::screenshotEvery},
            {"--dump-every", &Options::dumpEvery},
        };
        for (const CountFlag& c : kCountFlags) {
            if (flag != c.name)
                continue;
            if (!hasNext)
                return fail(flag + " needs a number");
            const auto n = parsePositive(value());
            if (!n)
                return fail(flag + " needs a number of at least 1");
            options.*c.field = *n;
            handled = true;
        }
        if (handled)
            continue;

        if (flag == "--seed") {
            if (!hasNext)
                return fail("--seed needs a number");
            const auto n = parseInteger<uint32_t>(value());
            if (!n)
                return fail("--seed needs a number from 0 to 4294967295");
            options.seed = *n;
        } else if (flag == "--language") {
            if (!hasNext)
                return fail("--language needs ja or en");
            options.language = value();
            if (!oneOf(options.language, {"ja", "en"}))
                return fail("--language needs ja or en");
        } else if (flag == "--platform") {
            if (!hasNext)
                return fail("--platform needs desktop, android, iphone or ipad");
            options.platform = value();
            if (!oneOf(options.platform, {"desktop", "android", "iphone", "ipad"})) {
                return fail("--platform needs desktop, android, iphone or ipad");
            }
        } else if (flag == "--video") {
            if (!hasNext)
                return fail("--video needs succeed, close or none");
            const std::string v = value();
            if (v == "succeed") {
                options.video = VideoOutcome::Succeed;
            } else if (v == "close") {
                options.video = VideoOutcome::Close;
            } else if (v == "none") {
                options.video = VideoOutcome::None;
            } else {
                return fail("--video needs succeed, close or none");
            }
        } else if (flag == "--window") {
            if (!hasNext || !parseWindowSize(value(), options.windowWidth, options.windowHeight)) {
                return fail("--window needs a size like 640x960");
            }
        } else if (flag.rfind("-", 0) == 0) {
            return fail("unknown option " + flag);
        } else {
            return fail("unexpected argument " + flag);
        }
    }

    if (options.help)
        return {options, {}};
    if (options.headless && options.frames == 0)
        return fail("--headless needs --frames N");
    if (options.screenshotEvery > 0 && options.screenshotFile.empty()) {
        return fail("--screenshot-every needs --screenshot FILE");
    }
    if (options.dumpEvery > 0 && options.dumpSceneFile.empty()) {
        return fail("--dump-every needs --dump-scene FILE");
    }
    return {options, {}};
}

std::string usageText() {
    return "usage: quillora [options]\n"
           "  --headless                 no window (needs --frames)\n"
           "  --frames N                 run frames 1 to N, then stop\n"
           "  --seed N                   seed the random source\n"
           "  --input FILE               scripted events: F down|move|up ID X Y, F background|foreground\n"
           "  --data-dir DIR             where the stored records live\n"
           "  --log FILE                 the debug log\n"
           "  --host-log FILE            one line per host call\n"
           "  --screenshot FILE          PNG of the last frame\n"
           "  --screenshot-every N       one PNG every N frames, FILE-%06d.png\n"
           "  --dump-scene FILE          JSON of the running scene at the end\n"
           "  --dump-every N             one dump every N frames, FILE-%06d.json\n"
           "  --language ja|en\n"
           "  --platform desktop|android|iphone|ipad\n"
           "  --video succeed|close|none\n"
           "  --window WxH               window or frame size in pixels (640x960)\n";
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
