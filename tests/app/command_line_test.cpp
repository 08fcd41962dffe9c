/*
 * Hands argument lists to app::parseCommandLine and checks what comes back: filled options for a
 * good line, or no options and an error text for a bad one. Lines are mostly written as one string
 * and split by words(), so a test reads like a shell command. Further tests hold the help text
 * against the flags and the README, which is read from the source tree on disk, and check the
 * numbered names made from an output path. The tests share no state, so their order does not
 * matter.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/Paths.h"

namespace {

// Splits on whitespace as operator>> does, so a run of spaces gives no empty word and an empty
// line gives an empty list. There is no quoting: an argument with a space in it cannot be written
// this way.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

struct BadLine {
    const char* line;
    const char* message;  // must appear in the error
};

class BadCommandLine : public ::testing::TestWithParam<BadLine> {};

// The message is looked for as a substring, so a row may give only the start of the error, such as
// "--window needs", and leave the rest of the wording free.
TEST_P(BadCommandLine, IsRefusedNamingTheFlag) {
    const auto result = app::parseCommandLine(words(GetParam().line));
    EXPECT_FALSE(result.options.has_value());
    EXPECT_NE(result.error.find(GetParam().message), std::string::npos) << result.error;
}

// Several rows sit just past a limit. 4294967296 is 2^32, one more than the largest seed accepted
// further down, and 1x8193 and 8193x8192 each have one side a single pixel over 8192. "--headless
// --frames" ends where the number should be, while "12x" and "640x" start well and must still be
// refused. Each row runs as a test of its own, so one failure does not hide the others.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(
        BadLine{"--headless", "--headless needs --frames"},
        BadLine{"--headless --frames", "--frames needs a number"},
        BadLine{"--headless --frames ten", "--frames needs a number"},
        BadLine{"--headless --frames 0", "--frames needs a number"},
        BadLine{"--headless --frames -3", "--frames needs a number"},
        BadLine{"--headless --frames 12x", "--frames needs a number"},
        BadLine{"--frames 9999999999", "--frames needs a number"}, BadLine{"--seed", "--seed needs a number"},
        BadLine{"--seed -1", "--seed needs a number"}, BadLine{"--seed 4294967296", "--seed needs a number"},
        BadLine{"--input", "--input needs a file name"}, BadLine{"--log=", "--log needs a file name"},
        BadLine{"--screenshot-every 5", "--screenshot-every needs --screenshot"},
        BadLine{"--screenshot a.png --screenshot-every 0", "--screenshot-every needs a number"},
        BadLine{"--dump-every 5", "--dump-every needs --dump-scene"},
        BadLine{"--language fr", "--language needs ja or en"}, BadLine{"--platform", "--platform needs"},
        BadLine{"--platform windows", "--platform needs"}, BadLine{"--video maybe", "--video needs"},
        BadLine{"--window 640", "--window needs"}, BadLine{"--window 0x960", "--window needs"},
        BadLine{"--window 640x", "--window needs"}, BadLine{"--window x960", "--window needs"},
        // Beyond any display, and more than a screenshot surface can hold.
        BadLine{"--window 30000x30000", "--window needs a size like 640x960, at most 8192 on a side"},
        BadLine{"--window 100000x1", "--window needs"}, BadLine{"--window 1x8193", "--window needs"},
        BadLine{"--window 8193x8192", "--window needs"}, BadLine{"--window 2147483647x2", "--window needs"},
        BadLine{"--fullscreen", "unknown option --fullscreen"}, BadLine{"-x", "unknown option -x"},
        BadLine{"--headless=yes --frames 2", "--headless takes no value"},
        BadLine{"stray", "unexpected argument stray"}));

// The list holds arguments only, without a program name, so an empty list is a plain start.
TEST(CommandLine, NoArgumentsOpensTheWindowWithDefaults) {
    const auto result = app::parseCommandLine({});
    // This must be an ASSERT: the next line dereferences the optional, and going on without a
    // value would be undefined behaviour.
    ASSERT_TRUE(result.options) << result.error;
    const app::Options& o = *result.options;
    EXPECT_FALSE(o.headless);
    // Zero can only mean that no count was given, since "--frames 0" is refused.
    EXPECT_EQ(o.frames, 0);
    // The seed is optional rather than zero by default, because 0 is itself a seed that can be
    // asked for.
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_EQ(o.windowWidth, 640);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_EQ(o.video, app::VideoOutcome::Succeed);
    EXPECT_TRUE(o.language.empty());
    EXPECT_TRUE(o.platform.empty());
    EXPECT_FALSE(o.simulatedAd) << "a desktop has no rectangle ad of its own";
}

TEST(CommandLine, EveryFlagLandsInItsField) {
    // The values differ from the defaults and from each other, so a flag stored in a neighbour's
    // field shows up: 120, 10 and 30 for the three counts, 768 and 1024 for the two sides.
    const auto result = app::parseCommandLine(
        words("--headless --frames 120 --seed 4294967295 --input in.txt --data-dir /tmp/d --log l.txt "
              "--host-log h.txt --screenshot s.png --screenshot-every 10 --dump-scene d.json --dump-every 30 "
              "--language ja --platform ipad --video close --window 768x1024 --simulate-ad"));
    ASSERT_TRUE(result.options) << result.error;
    const app::Options& o = *result.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    ASSERT_TRUE(o.seed.has_value());
    // 4294967295 is 2^32 - 1, the largest value 32 unsigned bits can hold, so the seed must not
    // pass through a signed int on its way.
    EXPECT_EQ(*o.seed, 4294967295u);
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.logFile, "l.txt");
    EXPECT_EQ(o.hostLogFile, "h.txt");
    EXPECT_EQ(o.screenshotFile, "s.png");
    EXPECT_EQ(o.screenshotEvery, 10);
    EXPECT_EQ(o.dumpSceneFile, "d.json");
    EXPECT_EQ(o.dumpEvery, 30);
    EXPECT_EQ(o.language, "ja");
    EXPECT_EQ(o.platform, "ipad");
    EXPECT_EQ(o.video, app::VideoOutcome::Close);
    EXPECT_EQ(o.windowWidth, 768);
    EXPECT_EQ(o.windowHeight, 1024);
    EXPECT_TRUE(o.simulatedAd);
}

TEST(CommandLine, TheWindowMayBeUpTo8192OnASide) {
    // The limit holds for each side by itself and includes 8192; a side of 1 is still allowed.
    for (const char* size : {"8192x8192", "1x8192", "8192x1"}) {
        const auto result = app::parseCommandLine({"--window", size});
        ASSERT_TRUE(result.options) << size << ": " << result.error;
        // Putting the size back together checks both numbers and their order at once: with the
        // sides swapped, "1x8192" would come back as "8192x1".
        EXPECT_EQ(
            std::to_string(result.options->windowWidth) + "x" + std::to_string(result.options->windowHeight),
            size);
    }
}

TEST(CommandLine, ValuesMayFollowAnEqualsSignAndTheLastRepeatWins) {
    // --frames is given first as "=5" and then as a separate "7", so the result of 7 also shows
    // that the two spellings set the same option.
    const auto result =
        app::parseCommandLine(words("--frames=5 --headless --video=none --frames 7 --seed=0"));
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_EQ(result.options->frames, 7);
    EXPECT_EQ(result.options->video, app::VideoOutcome::None);
    ASSERT_TRUE(result.options->seed.has_value());
    // A seed of 0 has to arrive as a value, distinct from no seed at all.
    EXPECT_EQ(*result.options->seed, 0u);
}

TEST(CommandLine, HelpNeedsNothingElse) {
    // --headless without --frames is refused in the table above; asking for help lifts that
    // demand.
    const auto result = app::parseCommandLine(words("--headless --help"));
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_TRUE(result.options->help);
}

TEST(CommandLine, VersionNeedsNothingElse) {
    const auto result = app::parseCommandLine(words("--headless --version"));
    ASSERT_TRUE(result.options) << result.error;
    EXPECT_TRUE(result.options->version);
    EXPECT_FALSE(result.options->help);
    // The value is refused even though the flag is known, in the same way as "--headless=yes".
    EXPECT_FALSE(app::parseCommandLine(words("--version=1")).options) << "a switch takes no value";
}

TEST(CommandLine, HelpListsEveryFlagWithWhatItDoes) {
    const std::string usage = app::usageText();
    // The placeholders are part of the text searched for, so renaming a value or adding a choice
    // in the usage text means changing this list too.
    for (const char* flag :
         {"--headless", "--frames N", "--seed N", "--input FILE", "--data-dir DIR", "--log FILE",
          "--host-log FILE", "--screenshot FILE", "--screenshot-every N", "--dump-scene FILE",
          "--dump-every N", "--language ja|en", "--platform desktop|android|iphone|ipad",
          "--video succeed|close|none", "--window WxH", "--help", "--version"}) {
        // The two spaces in front tie the match to an indented entry, and the space behind keeps a
        // flag from matching as the start of a longer word.
        const size_t at = usage.find(std::string("  ") + flag + " ");
        ASSERT_NE(at, std::string::npos) << flag;
        // On a last line without a newline, find gives npos and the length becomes huge; substr
        // then stops at the end of the text.
        const std::string line = usage.substr(at, usage.find('\n', at) - at);
        // Three of the six extra characters are the spaces searched for above, so at least four
        // more must follow the flag.
        EXPECT_GT(line.size(), std::string(flag).size() + 6) << "no help text: " << line;
    }
}

// The README's command-line block is what --help prints, so the two never drift apart.
TEST(CommandLine, TheReadmeShowsWhatHelpPrints) {
    std::ifstream in(testing_support::sourceDir() + "/README.md");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    std::string block;
    // Each usage line is indented by four spaces and the whole is searched for as one block, so
    // the README must hold the lines in the same order with nothing between them. An empty usage
    // line becomes four spaces here, not an empty line.
    std::istringstream usage(app::usageText());
    for (std::string line; std::getline(usage, line);)
        block += "    " + line + "\n";
    EXPECT_NE(text.str().find(block), std::string::npos) << "README.md should hold, indented by four:\n"
                                                         << block;
}

TEST(FramedFileName, PutsTheFrameBeforeTheExtension) {
    struct Case {
        const char* path;
        int frame;
        const char* expected;
    };
    // The frame is padded to six digits but never cut, so 1234567 keeps all seven. Only a dot in
    // the last path part can begin an extension: the one in "run.1" is passed over, and the
    // leading dot of ".hidden" belongs to the name, so the number goes at the end.
    const Case cases[] = {
        {"shot.png", 12, "shot-000012.png"},
        {"out/run.1/shot.png", 3, "out/run.1/shot-000003.png"},
        {"out/run.1/shot", 3, "out/run.1/shot-000003"},
        {"scene.json", 1234567, "scene-1234567.json"},
        {".hidden", 5, ".hidden-000005"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::framedFileName(c.path, c.frame), c.expected) << c.path;
}

}  // namespace
