// A recorded game as a small text file a person can read: what the run started from (program version, seed,
// screen, language, the stage it went straight into, the clock, the records) and every input event with its
// frame, in the input script's own lines. Played back with --replay, it runs the same frames to the same end.
//
//   quillora-replay 1
//   version 0.1.0
//   seed 7
//   window 640x960
//   language en
//   stage 3                  (or "stage challenge"; absent when the run began at the title)
//   clock 1700000000
//   frames 300
//   records 2                (then that many lines: the records file as it was at the start)
//   <userDefault>...
//   </userDefault>
//   events                   (then input script lines to the end: "12 down 7 160 144")
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/InputScript.h"

namespace app {

constexpr int kReplayFormat = 1;

struct Replay {
    std::string version;
    uint32_t seed = 0;
    int windowWidth = 640;
    int windowHeight = 960;
    std::string language;
    int stage = 0;
    bool challenge = false;
    int64_t clock = 0;
    int frames = 0;
    std::string records;  // empty: no records file at the start
    std::vector<ScriptEvent> events;
};

struct ReplayResult {
    std::optional<Replay> replay;
    std::string error;  // "<name>:<line>: <what is wrong>"
};

std::string formatReplay(const Replay& replay);
ReplayResult parseReplay(std::string_view text, const std::string& name);
ReplayResult loadReplay(const std::string& path);
// False when the file cannot be written.
bool saveReplay(const Replay& replay, const std::string& path);

// One event as an input script line, without its newline.
std::string formatEvent(const ScriptEvent& event);

// The version this program writes into its replays.
const char* programVersion();

}  // namespace app
