// Scripted input: touches and lifecycle events, each tied to the frame before whose update it applies.
//   F down ID X Y | F move ID X Y | F up ID X Y   (design points, y up)
//   F background | F foreground
// '#' starts a comment; frames must not go backwards.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Types.h"

namespace app {

enum class ScriptVerb { Down, Move, Up, Background, Foreground };

struct ScriptEvent {
    int frame = 0;
    ScriptVerb verb = ScriptVerb::Down;
    int id = 0;  // touches only
    engine::Vec2 point;
};

struct InputScriptResult {
    std::optional<std::vector<ScriptEvent>> events;  // empty when the script is bad
    std::string error;                               // "<name>:<line>: <what is wrong>"
};

// A script of a million frames with a touch in each is about 20 MB; longer input is refused.
constexpr size_t kMaxInputScriptBytes = 64 * 1024 * 1024;

// `name` is used in messages only.
InputScriptResult parseInputScript(std::string_view text, const std::string& name);
// The file given to --input: a folder, a file that cannot be read or input longer than kMaxInputScriptBytes
// (an endless pipe or device) is an error naming the flag and the file.
InputScriptResult loadInputScript(const std::string& path);

// Hands out the events of each frame in order; frames must be asked for in increasing order.
class ScriptPlayer {
public:
    ScriptPlayer() = default;
    explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}

    // The events of `frame` (those of skipped earlier frames are dropped).
    template <class Fn>
    void deliver(int frame, Fn&& apply) {
        while (next_ < events_.size() && events_[next_].frame < frame)
            ++next_;
        while (next_ < events_.size() && events_[next_].frame == frame)
            apply(events_[next_++]);
    }
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
};

}  // namespace app
