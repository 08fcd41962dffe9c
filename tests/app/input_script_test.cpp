/*
 * Checks the text format for scripted input, its loading from disk and its playback by frame.
 * Parsing and loading give a result that holds either events or an error text, so a test asserts
 * the events before it dereferences them and looks at the error otherwise. The player tests then
 * feed parsed events to a callback frame by frame.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "tests/support/Paths.h"

namespace {

using app::ScriptVerb;

TEST(InputScript, ReadsEveryVerbCommentsAndBlankLines) {
    // The lines differ in form on purpose: a trailing comment, a leading plus sign, a CRLF ending,
    // leading blanks with a tab, and a last line without a newline.
    const char* text =
        "# a tap, a drag and a trip to the background\n"
        "\n"
        "1 down 0 160 240\n"
        "1 down 1 10.5 -2   # second finger\n"
        "3 move 0 +170 250.25\n"
        "3 up 1 10.5 -2\r\n"
        "   10\tup 0 170 250\n"
        "20 background\n"
        "20 foreground";
    const auto result = app::parseInputScript(text, "script.txt");
    ASSERT_TRUE(result.events) << result.error;
    const auto& e = *result.events;
    ASSERT_EQ(e.size(), 7u);
    struct Expected {
        int frame;
        ScriptVerb verb;
        int id;
        float x, y;
    };
    // Background and foreground lines carry no id or point, so those fields are expected to read
    // as zero.
    const Expected expected[] = {
        {1, ScriptVerb::Down, 0, 160, 240},     {1, ScriptVerb::Down, 1, 10.5f, -2},
        {3, ScriptVerb::Move, 0, 170, 250.25f}, {3, ScriptVerb::Up, 1, 10.5f, -2},
        {10, ScriptVerb::Up, 0, 170, 250},      {20, ScriptVerb::Background, 0, 0, 0},
        {20, ScriptVerb::Foreground, 0, 0, 0},
    };
    for (size_t i = 0; i < e.size(); ++i) {
        EXPECT_EQ(e[i].frame, expected[i].frame) << i;
        EXPECT_EQ(e[i].verb, expected[i].verb) << i;
        EXPECT_EQ(e[i].id, expected[i].id) << i;
        EXPECT_FLOAT_EQ(e[i].point.x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(e[i].point.y, expected[i].y) << i;
    }
}

TEST(InputScript, AnEmptyScriptHasNoEvents) {
    const auto result = app::parseInputScript("# nothing\n\n", "empty.txt");
    ASSERT_TRUE(result.events) << result.error;
    EXPECT_TRUE(result.events->empty());
}

TEST(InputScript, BadLinesAreNamedByFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"5 down 0 1 1\n3 up 0 1 1\n", "in.txt:2: frames must not go backwards"},
        {"# c\n1 jump 0 1 1\n", "in.txt:2: unknown event 'jump'"},
        {"1 down 0 1\n", "in.txt:1: 'down' needs ID X Y"},
        {"1 move 0 1 2 3\n", "in.txt:1: 'move' needs ID X Y"},
        {"1 up\n", "in.txt:1: 'up' needs ID X Y"},
        {"\n\n\n1 background now\n", "in.txt:4: 'background' takes nothing after it"},
        {"0 down 0 1 1\n", "in.txt:1: a line starts with a frame number"},
        {"-4 down 0 1 1\n", "in.txt:1: a line starts with a frame number"},
        {"x down 0 1 1\n", "in.txt:1: a line starts with a frame number"},
        {"7\n", "in.txt:1: an event follows the frame number"},
        {"1 down a 1 1\n", "in.txt:1: the touch id"},
        {"1 down -1 1 1\n", "in.txt:1: the touch id"},
        {"1 down 0 1,5 1\n", "in.txt:1: X and Y are numbers"},
        {"1 down 0 inf 1\n", "in.txt:1: X and Y are numbers"},
    };
    for (const Case& c : cases) {
        const auto result = app::parseInputScript(c.text, "in.txt");
        EXPECT_FALSE(result.events.has_value()) << c.text;
        // rfind with position 0 tests for a prefix, so an entry such as "the touch id" may stop
        // before the end of the message.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << c.text << " gave: " << result.error;
    }
}

TEST(InputScript, LoadsFromAFileAndReportsAMissingOne) {
    testing_support::TempDir dir;
    const std::string path = dir.file("input.txt");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(path) << "2 down 0 100 100\n4 up 0 100 100\n";
    const auto loaded = app::loadInputScript(path);
    ASSERT_TRUE(loaded.events) << loaded.error;
    EXPECT_EQ(loaded.events->size(), 2u);

    const auto missing = app::loadInputScript(dir.file("nope.txt"));
    EXPECT_FALSE(missing.events.has_value());
    EXPECT_NE(missing.error.find("nope.txt"), std::string::npos);
}

// What is not a script of a sane size is refused with its name and the flag, after a bounded read.
TEST(InputScript, RefusesFoldersAndEndlessOrHugeInput) {
    testing_support::TempDir dir;
    const std::string huge = dir.file("huge.txt");
    std::ofstream(huge) << "1 down 0 100 100\n";
    // Grows the file to one byte over the limit. It still begins with a valid line, so the refusal
    // has to come from its length.
    std::filesystem::resize_file(huge, app::kMaxInputScriptBytes + 1);
    const std::string fifo = dir.file("endless");
    // A FIFO has no length to look up beforehand, so the limit has to apply to the bytes as they
    // are read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        // Writes for as long as anyone reads.
        signal(SIGPIPE, SIG_DFL);
        // Blocks until a reader opens the FIFO, which happens when the last case below is loaded.
        const int fd = open(fifo.c_str(), O_WRONLY);
        const std::string line = "1 down 0 100 100\n";
        // Once the reader closes its end, the next write raises SIGPIPE, whose default action ends
        // this process.
        while (fd >= 0 && write(fd, line.data(), line.size()) > 0) {
        }
        // Leaves without running exit handlers or flushing the stream buffers copied from the test
        // process.
        _exit(0);
    }
    const struct {
        std::string path;
        std::string what;
    } cases[] = {
        {dir.path(), "is a folder"},
        {"/dev/zero", "is longer than"},
        {huge, "is longer than"},
        {fifo, "is longer than"},
    };
    // The checks in this loop are EXPECTs, so a failed one still lets control reach the kill and
    // waitpid that clean up the child.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto loaded = app::loadInputScript(c.path);
        EXPECT_FALSE(loaded.events.has_value());
        EXPECT_EQ(loaded.error.rfind("--input " + c.path + ": ", 0), 0u) << loaded.error;
        EXPECT_NE(loaded.error.find(c.what), std::string::npos) << loaded.error;
    }
    // The child may still be blocked in open if nothing read the FIFO, so it is killed first.
    // Otherwise waitpid could hang.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
}

TEST(ScriptPlayer, HandsOutEachFrameOnceAndSkipsPastFrames) {
    const auto result = app::parseInputScript("1 down 0 1 1\n2 move 0 2 2\n2 move 0 3 3\n5 up 0 3 3\n", "s");
    ASSERT_TRUE(result.events);
    app::ScriptPlayer player(*result.events);
    // Returns the x of each event delivered for a frame. The two moves on frame 2 have x 2 and 3,
    // so the result also shows their order.
    auto take = [&](int frame) {
        std::vector<float> xs;
        player.deliver(frame, [&](const app::ScriptEvent& e) { xs.push_back(e.point.x); });
        return xs;
    };
    EXPECT_EQ(take(2), (std::vector<float>{2, 3}));  // frame 1 was never asked for: dropped
    EXPECT_TRUE(take(2).empty());
    EXPECT_TRUE(take(4).empty());
    // The event on frame 5 is still waiting, although frame 4 had nothing to deliver.
    EXPECT_FALSE(player.finished());
    EXPECT_EQ(take(5), (std::vector<float>{3}));
    EXPECT_TRUE(player.finished());
}

}  // namespace
