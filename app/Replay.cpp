/*
 * Writes a Replay as text and reads it back. formatReplay and parseReplay are two halves of one
 * format, so a line added to one needs its match in the other. The reader takes "key value" lines
 * until "events", copies the records lines raw, and hands the rest to the input script parser. The
 * first failure ends the parse with the file's name and line; loadReplay and saveReplay add the
 * file access.
 */
#include "app/Replay.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/CommandLine.h"
#include "engine/FileUtils.h"

namespace app {

namespace {

// Succeeds only when the number takes up the whole text: "12" passes, while "", " 12", "+12" and
// "12x" fail. A value too large for T fails as well, and so does "-1" for the unsigned seed.
template <class T>
bool parseWhole(std::string_view text, T& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// "key value" with one space; the value may hold spaces.
bool splitLine(std::string_view line, std::string_view& key, std::string_view& value) {
    // Drops the carriage return, so header lines with Windows line ends parse alike.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // "window 640x960" splits into "window" and "640x960"; "events" has no space and gives an
    // empty value. An empty line, or one that starts with a space, has no key and returns false.
    const size_t space = line.find(' ');
    key = line.substr(0, space);
    value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    return !key.empty();
}

// Whole numbers stay short: 160 prints as "160", while 0.1f prints as "0.100000001".
std::string number(float v) {
    char text[32];
    // Nine digits bring a float back exactly.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

const char* programVersion() {
    return QUILLORA_VERSION;
}

std::string formatEvent(const ScriptEvent& e) {
    const std::string frame = std::to_string(e.frame);
    // The three finger verbs share one layout: frame, verb, finger id, x, y.
    auto touch = [&](const char* verb) {
        return frame + " " + verb + " " + std::to_string(e.id) + " " + number(e.point.x) + " " +
               number(e.point.y);
    };
    switch (e.verb) {
        case ScriptVerb::Down:
            return touch("down");
        case ScriptVerb::Move:
            return touch("move");
        case ScriptVerb::Up:
            return touch("up");
        case ScriptVerb::Background:
            return frame + " background";
        case ScriptVerb::Foreground:
            return frame + " foreground";
    }
    return frame;
}

std::string formatReplay(const Replay& r) {
    std::ostringstream out;
    out << "quillora-replay " << kReplayFormat << "\n";
    out << "version " << r.version << "\n";
    out << "seed " << r.seed << "\n";
    out << "window " << r.windowWidth << "x" << r.windowHeight << "\n";
    if (!r.language.empty())
        out << "language " << r.language << "\n";
    // The challenge flag is tested first because parseReplay also sets the stage to 1 for it.
    // Stage 0 writes no line.
    if (r.challenge)
        out << "stage challenge\n";
    else if (r.stage > 0)
        out << "stage " << r.stage << "\n";
    out << "clock " << r.clock << "\n";
    out << "frames " << r.frames << "\n";
    // The lines are collected first because their count has to stand before them. Each is written
    // with a newline, so records "a\nb" count as 2 and read back as "a\nb\n".
    std::vector<std::string> recordLines;
    std::istringstream records(r.records);
    for (std::string line; std::getline(records, line);)
        recordLines.push_back(line);
    out << "records " << recordLines.size() << "\n";
    for (const std::string& line : recordLines)
        out << line << "\n";
    out << "events\n";
    for (const ScriptEvent& e : r.events)
        out << formatEvent(e) << "\n";
    return out.str();
}

ReplayResult parseReplay(std::string_view text, const std::string& name) {
    Replay r;
    int lineNumber = 0;
    size_t pos = 0;
    // Takes the next line without its newline and counts it for the error messages. A newline at
    // the end of the text does not produce an extra empty line.
    auto nextLine = [&](std::string_view& line) {
        if (pos >= text.size())
            return false;
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        line = text.substr(pos, end - pos);
        // Steps past the newline even when the last line has none, so pos can end up one beyond
        // the size of the text.
        pos = end + 1;
        ++lineNumber;
        return true;
    };
    auto fail = [&](const std::string& what) {
        return ReplayResult{std::nullopt, name + ":" + std::to_string(lineNumber) + ": " + what};
    };

    std::string_view line;
    std::string_view key;
    std::string_view value;
    int format = 0;
    // The first line has to be the header, so a leading blank line is refused too. The tests run
    // left to right, and key and value are read only once splitLine has set them.
    if (!nextLine(line) || !splitLine(line, key, value) || key != "quillora-replay" ||
        !parseWhole(value, format))
        return fail("not a quillora replay (its first line is \"quillora-replay N\")");
    if (format != kReplayFormat)
        return fail("replay format " + std::to_string(format) + " is not known to this program (it reads " +
                    std::to_string(kReplayFormat) + ")");
    bool haveVersion = false;
    bool haveEvents = false;
    while (nextLine(line)) {
        // Lines without a key are skipped, so blank lines may separate the header lines.
        if (!splitLine(line, key, value))
            continue;
        if (key == "version") {
            r.version = std::string(value);
            haveVersion = true;
        } else if (key == "seed") {
            if (!parseWhole(value, r.seed))
                return fail("the seed is a whole number from 0 to 4294967295");
        } else if (key == "window") {
            // "640x960" is cut at the x into 640 and 960. "640x960x2" fails, because "960x2" is
            // not a whole number, and so does a side of 0.
            const size_t x = value.find('x');
            if (x == std::string_view::npos || !parseWhole(value.substr(0, x), r.windowWidth) ||
                !parseWhole(value.substr(x + 1), r.windowHeight) || r.windowWidth < 1 || r.windowHeight < 1 ||
                r.windowWidth > kMaxWindowSide || r.windowHeight > kMaxWindowSide)
                return fail("the window is a size like 640x960, at most " + std::to_string(kMaxWindowSide) +
                            " on a side");
        } else if (key == "language") {
            if (value != "ja" && value != "en")
                return fail("the language is ja or en");
            r.language = std::string(value);
        } else if (key == "stage") {
            if (value == "challenge") {
                // Challenge sets both fields, which keeps the stage in the range 1 to 10.
                r.challenge = true;
                r.stage = 1;
            } else if (!parseWhole(value, r.stage) || r.stage < 1 || r.stage > 10) {
                return fail("the stage is a number from 1 to 10 or challenge");
            }
        } else if (key == "clock") {
            if (!parseWhole(value, r.clock))
                return fail("the clock is a whole number of seconds");
        } else if (key == "frames") {
            if (!parseWhole(value, r.frames) || r.frames < 0)
                return fail("frames is a whole number");
        } else if (key == "records") {
            int count = 0;
            if (!parseWhole(value, count) || count < 0)
                return fail("records is followed by its number of lines");
            // Records are taken by count and never split into keys, so a record that reads
            // "events" cannot end the header. A carriage return in a record is kept.
            for (int i = 0; i < count; ++i) {
                std::string_view record;
                if (!nextLine(record))
                    return fail("the records end before their " + std::to_string(count) + " lines");
                r.records.append(record).append("\n");
            }
        } else if (key == "events") {
            haveEvents = true;
            break;
        } else {
            // An unknown key stops the parse, so a misspelt setting cannot go unnoticed and change
            // the run.
            return fail("unknown line '" + std::string(key) + "'");
        }
    }
    // Checked after the loop because the header lines may come in any order.
    if (!haveVersion)
        return fail("the replay has no version line");
    if (!haveEvents)
        return fail("the replay has no events line");
    // The events are input script lines; their line numbers count on from here.
    const std::string padding(static_cast<size_t>(lineNumber), '\n');
    InputScriptResult events =
        parseInputScript(padding + std::string(text.substr(std::min(pos, text.size()))), name);
    // The script parser was given the name as well, so its error is passed on without the prefix
    // that fail adds.
    if (!events.events)
        return {std::nullopt, events.error};
    r.events = std::move(*events.events);
    return {std::move(r), {}};
}

ReplayResult loadReplay(const std::string& path) {
    // As long as an input script may be: a replay is one, with a few lines before it.
    std::string text;
    std::string error;
    if (!engine::readFileLimited(path, kMaxInputScriptBytes, &text, &error))
        return {std::nullopt, "--replay " + path + ": " + error};
    return parseReplay(text, path);
}

bool saveReplay(const Replay& replay, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << formatReplay(replay);
    // Flushed before the test, so a write error still held in the buffer counts; left to the
    // destructor, it would be lost.
    out.flush();
    return static_cast<bool>(out);
}

}  // namespace app
