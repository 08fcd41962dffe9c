// The replay file: what is written reads back the same (touch positions to the last bit), its faults are
// named by line, and the command line's flags for the autopilot, the stage start, recording and replaying.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Replay.h"

namespace {

// Builds a replay whose values are hard to carry through text: a very large seed, fractions with
// no short decimal form and records that span lines and contain quotes.
app::Replay sample() {
    app::Replay r;
    r.version = app::programVersion();
    // The largest 32-bit unsigned value. Reading it through a signed 32-bit integer would not
    // bring it back.
    r.seed = 4294967295u;
    r.windowWidth = 640;
    r.windowHeight = 1386;
    r.language = "ja";
    r.stage = 7;
    r.clock = 1700000123;
    r.frames = 321;
    // Three lines of text, so the reader has to take the records by their line count instead of
    // stopping at the first newline.
    r.records = "<userDefault>\n<entry key=\"Quillora_LaunchCount\" type=\"int\">3</entry>\n</userDefault>\n";
    // No verb is set on this event, so it keeps the default of ScriptEvent.
    app::ScriptEvent down;
    down.frame = 12;
    down.id = 7;
    // One third has no exact decimal form. A float needs up to nine significant digits in text to
    // come back unchanged.
    down.point = engine::Vec2(160.123456f, 1.f / 3.f);
    app::ScriptEvent back;
    back.frame = 40;
    back.verb = app::ScriptVerb::Background;
    // Copies the id and point of the press, so the release ends the same touch in place. Its
    // frame, 41, follows the 40 before it because frames must not go backwards.
    app::ScriptEvent up = down;
    up.frame = 41;
    up.verb = app::ScriptVerb::Up;
    r.events = {down, back, up};
    return r;
}

TEST(ReplayFile, ReadsBackWhatItWrote) {
    const app::Replay r = sample();
    const app::ReplayResult read = app::parseReplay(app::formatReplay(r), "r");
    ASSERT_TRUE(read.replay) << read.error;
    const app::Replay& b = *read.replay;
    EXPECT_EQ(b.version, r.version);
    EXPECT_EQ(b.seed, r.seed);
    EXPECT_EQ(b.windowWidth, r.windowWidth);
    EXPECT_EQ(b.windowHeight, r.windowHeight);
    EXPECT_EQ(b.language, r.language);
    EXPECT_EQ(b.stage, r.stage);
    EXPECT_FALSE(b.challenge);
    EXPECT_EQ(b.clock, r.clock);
    EXPECT_EQ(b.frames, r.frames);
    EXPECT_EQ(b.records, r.records);
    ASSERT_EQ(b.events.size(), r.events.size());
    // The sizes were asserted equal just above, so indexing both lists with one counter stays in
    // range.
    for (size_t i = 0; i < r.events.size(); ++i) {
        EXPECT_EQ(b.events[i].frame, r.events[i].frame);
        EXPECT_EQ(b.events[i].verb, r.events[i].verb);
        EXPECT_EQ(b.events[i].id, r.events[i].id);
        // Bit for bit: a replay must touch exactly where the game was touched.
        EXPECT_EQ(b.events[i].point.x, r.events[i].point.x);
        EXPECT_EQ(b.events[i].point.y, r.events[i].point.y);
    }
}

TEST(ReplayFile, AChallengeRunAndNoRecordsReadBack) {
    app::Replay r = sample();
    r.challenge = true;
    // A challenge run has stage 1 in memory, but the file says "stage challenge" instead of a
    // number.
    r.stage = 1;
    r.records.clear();
    const std::string text = app::formatReplay(r);
    // The newlines at both ends make this match a whole line and not a part of a longer one.
    EXPECT_NE(text.find("\nstage challenge\n"), std::string::npos);
    // With no records the count is 0 and the events line follows directly, with no empty line
    // between them.
    EXPECT_NE(text.find("\nrecords 0\nevents\n"), std::string::npos);
    const app::ReplayResult read = app::parseReplay(text, "r");
    ASSERT_TRUE(read.replay) << read.error;
    EXPECT_TRUE(read.replay->challenge);
    EXPECT_TRUE(read.replay->records.empty());
}

TEST(ReplayFile, NamesTheLineOfEachFault) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", "r:0: not a quillora replay"},
        {"quillora-replay 2\n", "r:1: replay format 2 is not known"},
        {"quillora-replay 1\nseed 1\nevents\n", "r:3: the replay has no version line"},
        {"quillora-replay 1\nversion 1\nwindow 640\n", "r:3: the window is a size like 640x960"},
        {"quillora-replay 1\nversion 1\nwindow 640x9000\n",
         "r:3: the window is a size like 640x960, at most 8192"},
        {"quillora-replay 1\nversion 1\nstage 0\n", "r:3: the stage is a number from 1 to 10"},
        {"quillora-replay 1\nversion 1\nlanguage fr\n", "r:3: the language is ja or en"},
        {"quillora-replay 1\nversion 1\nrecords 3\n<a/>\n", "the records end before their 3 lines"},
        {"quillora-replay 1\nversion 1\nwhat 3\n", "r:3: unknown line 'what'"},
        {"quillora-replay 1\nversion 1\n", "the replay has no events line"},
        {"quillora-replay 1\nversion 1\nevents\n5 down 7 1 1\n3 up 7 1 1\n",
         "r:5: frames must not go backwards"},
    };
    for (const auto& c : cases) {
        const app::ReplayResult read = app::parseReplay(c.text, "r");
        EXPECT_FALSE(read.replay) << c.text;
        // A substring search, because some entries leave out the name and line number at the front
        // of the message.
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

TEST(ReplayFlags, AutopilotStageRecordAndReplay) {
    auto parse = [](std::vector<std::string> args) { return app::parseCommandLine(args); };
    auto a = parse({"--headless", "--frames", "9", "--autopilot", "--stage", "4", "--record", "r.txt"});
    ASSERT_TRUE(a.options) << a.error;
    EXPECT_TRUE(a.options->autopilot);
    EXPECT_EQ(a.options->stage, 4);
    EXPECT_FALSE(a.options->challenge);
    EXPECT_EQ(a.options->recordFile, "r.txt");

    // The word challenge sets both the flag and stage 1, the same pair the replay test above uses.
    auto c = parse({"--stage", "challenge"});
    ASSERT_TRUE(c.options) << c.error;
    EXPECT_EQ(c.options->stage, 1);
    EXPECT_TRUE(c.options->challenge);

    // A headless replay takes its frames from its file.
    auto r = parse({"--headless", "--replay", "r.txt"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_EQ(r.options->replayFile, "r.txt");

    // The flags' own checks still hold beside a replay.
    auto dumps = parse({"--headless", "--replay", "r.txt", "--dump-every", "5"});
    EXPECT_FALSE(dumps.options);
    EXPECT_EQ(dumps.error, "--dump-every needs --dump-scene FILE");

    // Covers one below the range, one above it, a word and an empty argument. The four share one
    // message.
    for (const char* bad : {"0", "11", "two", ""}) {
        auto s = parse({"--stage", bad});
        EXPECT_FALSE(s.options) << bad;
        EXPECT_EQ(s.error, "--stage needs a stage from 1 to 10 or challenge");
    }
    // Each row joins --replay with a flag that would compete with what the replay file supplies.
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {"--replay", "r", "--seed", "1"},
             {"--replay", "r", "--autopilot"},
             {"--replay", "r", "--stage", "2"},
             {"--replay", "r", "--input", "i"},
             {"--replay", "r", "--record", "o"},
         }) {
        auto p = parse(args);
        // Element 2 is the conflicting flag, since the first two are --replay and its file. Each
        // row needs at least three entries for this.
        EXPECT_FALSE(p.options) << args[2];
        EXPECT_NE(p.error.find("--replay takes its seed"), std::string::npos) << p.error;
    }
}

}  // namespace
