/*
 * Reads a script line by line into events, stopping at the first bad line with a message that
 * names it. Each line is cut at its comment, split into words and checked in turn: frame number,
 * verb, word count, then touch id and point. Events keep the order of the text, and frames may
 * repeat but not fall, which is what lets ScriptPlayer hand them out in a single pass. Loading
 * from a file only adds a size-limited read in front of the same parser.
 */
#include "app/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/FileUtils.h"

namespace app {

namespace {

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        // Carriage return counts as a blank, so files with Windows line ends parse alike.
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && !(line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <class T>
bool parseNumber(std::string_view text, T& out) {
    if (text.empty())
        return false;
    // from_chars rejects a leading '+', which people write for coordinates.
    if (text.front() == '+')
        text.remove_prefix(1);
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole word must be used up: "12x" stops at the x and is refused, as is a number too
    // large for T.
    return ec == std::errc() && end == text.data() + text.size();
}

#ifdef __EMSCRIPTEN__
// The browser's C++ library has no floating-point from_chars. The page reads no scripts, so strtof's
// slightly wider grammar there is no risk.
bool parseNumber(std::string_view text, float& out) {
    // For a float this plain overload wins over the template; whole numbers still go through
    // from_chars.
    if (text.empty() || text.front() == ' ')
        return false;
    // strtof needs a terminating zero, which a view into the script does not have.
    const std::string copy(text);
    char* end = nullptr;
    out = std::strtof(copy.c_str(), &end);
    return end == copy.c_str() + copy.size();
}
#endif

}  // namespace

InputScriptResult parseInputScript(std::string_view text, const std::string& name) {
    std::vector<ScriptEvent> events;
    int lastFrame = 0;
    int lineNumber = 0;
    size_t pos = 0;
    // At pos == size one last empty line is read and skipped, so text with or without a final
    // newline works, and so does empty text, which gives a script with no events.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty())
            continue;

        auto fail = [&](const std::string& what) {
            return InputScriptResult{std::nullopt, name + ":" + std::to_string(lineNumber) + ": " + what};
        };
        ScriptEvent event;
        if (!parseNumber(words[0], event.frame) || event.frame < 1) {
            return fail("a line starts with a frame number of at least 1");
        }
        if (words.size() < 2)
            return fail("an event follows the frame number");
        const std::string_view verb = words[1];
        // Counts all words of the line, frame and verb included: "10 down 0 100 200" has 5, "10
        // background" has 2.
        size_t expected = 5;
        if (verb == "down") {
            event.verb = ScriptVerb::Down;
        } else if (verb == "move") {
            event.verb = ScriptVerb::Move;
        } else if (verb == "up") {
            event.verb = ScriptVerb::Up;
        } else if (verb == "background") {
            event.verb = ScriptVerb::Background;
            expected = 2;
        } else if (verb == "foreground") {
            event.verb = ScriptVerb::Foreground;
            expected = 2;
        } else {
            return fail("unknown event '" + std::string(verb) + "'");
        }
        if (words.size() != expected) {
            return fail(expected == 2 ? "'" + std::string(verb) + "' takes nothing after it"
                                      : "'" + std::string(verb) + "' needs ID X Y");
        }
        if (expected == 5) {
            if (!parseNumber(words[2], event.id) || event.id < 0) {
                return fail("the touch id is a whole number of at least 0");
            }
            // The number parsers accept "inf" and "nan", so finiteness is checked separately.
            if (!parseNumber(words[3], event.point.x) || !parseNumber(words[4], event.point.y) ||
                !std::isfinite(event.point.x) || !std::isfinite(event.point.y)) {
                return fail("X and Y are numbers");
            }
        }
        // Equal frames pass, so several events can share one: 5, 5, 7 is fine, 5, 7, 6 is not.
        if (event.frame < lastFrame)
            return fail("frames must not go backwards");
        lastFrame = event.frame;
        events.push_back(event);
    }
    return {std::move(events), {}};
}

InputScriptResult loadInputScript(const std::string& path) {
    std::string text;
    std::string error;
    // Read errors name the flag, as no line is at fault yet; parse errors start with the path and
    // line instead.
    if (!engine::readFileLimited(path, kMaxInputScriptBytes, &text, &error))
        return {std::nullopt, "--input " + path + ": " + error};
    return parseInputScript(text, path);
}

}  // namespace app
