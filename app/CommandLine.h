// The program's command line: what a run is asked to do, and the parser that checks it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The largest window or frame side, in pixels, that --window and a replay accept: no display is larger.
constexpr int kMaxWindowSide = 8192;

enum class VideoOutcome { Succeed, Close, None };

struct Options {
    bool headless = false;
    int frames = 0;  // 0: run until the window closes
    std::optional<uint32_t> seed;
    std::string inputFile;
    std::string dataDir;
    std::string logFile;
    std::string hostLogFile;
    std::string screenshotFile;
    int screenshotEvery = 0;  // 0: only the last frame
    std::string dumpSceneFile;
    int dumpEvery = 0;     // 0: only at the end
    std::string language;  // empty: from the environment; else "ja" or "en"
    std::string platform;  // empty: desktop; else "desktop", "android", "iphone" or "ipad"
    VideoOutcome video = VideoOutcome::Succeed;
    int windowWidth = 640;
    int windowHeight = 960;
    bool autopilot = false;  // the autopilot flies every run
    int stage = 0;           // 0: start at the title; 1 to 10: in that stage's run
    bool challenge = false;  // start in the challenge run
    std::string recordFile;
    std::string replayFile;
    std::optional<int64_t> clockStart;  // the wall clock of a headless run at frame 0 (a replay's)
    bool help = false;
    bool simulatedAd = false;  // the host answers that it can show its rectangle ad and draws a stand-in
    bool version = false;
};

struct CommandLineResult {
    std::optional<Options> options;  // empty when the line is bad
    std::string error;               // names the flag: "--frames needs a number"
};

// `args` are the arguments after the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// What --help prints.
std::string usageText();

// "shot.png" with frame 12 -> "shot-000012.png"; a name without an extension gets the number at its end.
std::string framedFileName(const std::string& path, int frame);

}  // namespace app
