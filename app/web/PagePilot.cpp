#include "app/web/PagePilot.h"

#include <utility>

#include "engine/Log.h"

namespace app::web {

namespace {

struct PilotState {
    bool on = false;
    // Whether the autopilot believes its finger is down, and whether the game has it down: they differ while
    // it is off, and once it is on again the game's finger follows what the autopilot believes.
    bool believedDown = false;
    bool down = false;
    ScriptEvent finger;  // its last event: the finger's id and where it touches
};

PilotState& state() {
    static PilotState s;
    return s;
}

}  // namespace

void setPilotOn(bool on) {
    if (state().on != on)
        engine::log("page: the autopilot %s", on ? "flies" : "hands the run back");
    state().on = on;
}

FrameRunner::Player switchablePilot(FrameRunner::Player pilot) {
    return [pilot = std::move(pilot)](int frame) {
        PilotState& s = state();
        if (s.on) {
            for (const ScriptEvent& e : pilot(frame)) {
                s.finger = e;
                s.believedDown = e.verb == ScriptVerb::Down;
            }
        }
        std::vector<ScriptEvent> out;
        const bool wanted = s.on && s.believedDown;
        if (wanted != s.down) {
            ScriptEvent e = s.finger;
            e.frame = frame;
            e.verb = wanted ? ScriptVerb::Down : ScriptVerb::Up;
            out.push_back(e);
            s.down = wanted;
        }
        return out;
    };
}

}  // namespace app::web
