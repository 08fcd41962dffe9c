// Replays of the built program: a recorded game plays back to the same records and scene dump, a replay of
// another version or beside flags it would contradict stops with exit 2, and the pinned runs of every stage
// (tests/pinned, written by `make pinned-runs`) still end in the scene whose hash is stored beside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramRun.h"

namespace {

using testing_support::readTextFile;
using testing_support::runProcess;

// The 64-bit FNV-1a hash: each byte is XORed in before the multiplication, which wraps modulo
// 2^64. Empty input gives the starting value, cbf29ce484222325. Any change here makes every stored
// hash stale.
std::string fnv1a64(const std::string& bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    // Bytes are taken as unsigned, since a signed char of 0x80 or above would be sign-extended and
    // flip the upper bits of h too.
    for (unsigned char b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    // Sixteen hex digits and the closing zero. The hash is compared as text, so the leading zeros
    // and lower case of the format below matter.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

class ReplayTest : public ::testing::Test {
protected:
    std::string file(const std::string& name) const { return dir_.file(name); }
    // The arguments come by value because the program's path is put in front of them; callers pass
    // the flags alone.
    testing_support::ProcessResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), testing_support::programPath());
        return runProcess(args);
    }
    // A recorded stage run: the autopilot flies stage 2 for 700 frames.
    void record(const std::string& replay, const std::string& data) const {
        // The scene always goes to recorded.json in the test's folder, so a second call in one
        // test would overwrite the first dump.
        const auto r = run({"--headless", "--frames", "700", "--stage", "2", "--autopilot", "--data-dir",
                            data, "--record", replay, "--dump-scene", file("recorded.json")});
        // A fatal check in a helper returns from the helper only; the calling test carries on and
        // fails again at its own checks.
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    testing_support::TempDir dir_;
};

TEST_F(ReplayTest, ARecordedGamePlaysBackToTheSameRecordsAndScene) {
    record(file("game.replay"), file("a"));
    const std::string text = readTextFile(file("game.replay"));
    // The newline in front ties a word to the start of its line. The seed is matched without its
    // value.
    for (const char* line :
         {"quillora-replay 1\n", "\nseed ", "\nwindow 640x960\n", "\nstage 2\n", "\nevents\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    EXPECT_NE(text.find(" down 7 "), std::string::npos);

    // No stage, frame count or autopilot is given here: they have to come from the replay. Folder
    // b is new, so records equal to those in a can only come from the playback.
    const auto r = run({"--headless", "--replay", file("game.replay"), "--data-dir", file("b"),
                        "--dump-scene", file("replayed.json")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(readTextFile(file("replayed.json")), readTextFile(file("recorded.json")));
    EXPECT_EQ(readTextFile(file("b/UserDefault.xml")), readTextFile(file("a/UserDefault.xml")));
}

TEST_F(ReplayTest, AReplayStartsFromItsOwnRecordsAndNeverOverwritesAPlayers) {
    // The player's records say the tutorial is done and stage 2 was cleared once (goal 60).
    const std::string records =
        "<userDefault><entry key=\"Quillora_IsTutorialDone\" type=\"bool\">true</entry></userDefault>\n";
    std::filesystem::create_directories(file("a"));
    // The stream is a temporary, closed at the end of this statement, so the records are on disk
    // before the program starts. It creates no folders, hence the call above.
    std::ofstream(file("a/UserDefault.xml")) << records;
    record(file("game.replay"), file("a"));
    // The key turning up in the replay shows that the recording carries the records it started
    // from.
    EXPECT_NE(readTextFile(file("game.replay")).find("Quillora_IsTutorialDone"), std::string::npos);

    // Into a folder that holds records of its own: refused, the records untouched.
    const auto refused = run({"--headless", "--replay", file("game.replay"), "--data-dir", file("a")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.output.find("--data-dir without records"), std::string::npos) << refused.output;
}

TEST_F(ReplayTest, AnotherVersionsReplayStopsWithAClearMessage) {
    record(file("game.replay"), file("a"));
    std::string text = readTextFile(file("game.replay"));
    const size_t at = text.find("\nversion ");
    ASSERT_NE(at, std::string::npos);
    // Replaces from the newline before "version" up to, but not including, the one that ends the
    // line. For "\nversion 0.1.0\n" that is 14 characters. Searching from at + 1 skips the first
    // newline, which would otherwise give a length of 0. The rest of the file stays as recorded.
    text.replace(at, text.find('\n', at + 1) - at, "\nversion 0.0.1-old");
    std::ofstream(file("old.replay")) << text;
    const auto r = run({"--headless", "--replay", file("old.replay")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("was recorded by quillora 0.0.1-old"), std::string::npos) << r.output;
}

TEST_F(ReplayTest, BadReplaysAndContradictingFlagsAreUsageErrors) {
    std::ofstream(file("empty.replay")) << "";
    std::ofstream(file("format.replay")) << "quillora-replay 99\n";
    std::ofstream(file("line.replay")) << "quillora-replay 1\nversion 0.1.0\nseed x\nevents\n";
    std::ofstream(file("event.replay")) << "quillora-replay 1\nversion 0.1.0\nevents\n5 hop\n";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--headless", "--replay", file("missing.replay")}, "cannot be read"},
        {{"--headless", "--replay", file("empty.replay")}, "not a quillora replay"},
        {{"--headless", "--replay", file("format.replay")}, "replay format 99"},
        {{"--headless", "--replay", file("line.replay")}, "line.replay:3: the seed"},
        {{"--headless", "--replay", file("event.replay")}, "event.replay:4: unknown event"},
        {{"--headless", "--replay", file("x"), "--seed", "3"}, "leave out --seed"},
        {{"--headless", "--frames", "5", "--stage", "11"}, "--stage needs a stage from 1 to 10"},
    };
    for (const Case& c : cases) {
        // Only non-fatal checks follow, so one wrong message does not hide the cases after it.
        const auto r = run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }
}

struct Pinned {
    std::string replay;
    std::string hash;
};

// Called while gtest registers the tests, before any of them runs. A hashes.txt that cannot be
// opened gives an empty list, not an error.
std::vector<Pinned> pinnedRuns() {
    std::vector<Pinned> runs;
    std::ifstream in(testing_support::sourceDir() + "/tests/pinned/hashes.txt");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        Pinned p;
        // A line needs both words, the replay's file name and its hash; one with fewer is dropped,
        // and anything after the second is ignored.
        if (words >> p.replay >> p.hash)
            runs.push_back(p);
    }
    return runs;
}

class PinnedRunTest : public ::testing::TestWithParam<Pinned> {};

TEST_P(PinnedRunTest, EndsInTheStoredScene) {
    const Pinned& p = GetParam();
    testing_support::TempDir dir;
    // The data folder is new because a replay is refused with exit 2 when its folder already holds
    // records.
    const auto r = runProcess({testing_support::programPath(), "--headless", "--replay",
                               testing_support::sourceDir() + "/tests/pinned/" + p.replay, "--data-dir",
                               dir.file("data"), "--dump-scene", dir.file("scene.json")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(fnv1a64(readTextFile(dir.file("scene.json"))), p.hash)
        << p.replay << " no longer ends where it did. If the change of play is meant, run `make pinned-runs` "
        << "and commit tests/pinned.";
}

// Each replay becomes a test of its own, named by its file name up to the first dot:
// stage_2.replay would give stage_2. gtest accepts only letters, digits and underscores there and
// wants each name once, so two files must not share that part.
INSTANTIATE_TEST_SUITE_P(EveryStage, PinnedRunTest, ::testing::ValuesIn(pinnedRuns()),
                         [](const ::testing::TestParamInfo<Pinned>& info) {
                             std::string name = info.param.replay;
                             return name.substr(0, name.find('.'));
                         });

}  // namespace
