// The built program run headless as a child process: exit codes, messages and the files it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/Json.h"
#include "tests/support/Paths.h"
#include "tests/support/PngInfo.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using testing_support::findClass;
using testing_support::JsonValue;

// Each test gets a fresh fixture and so its own temporary folder; results are judged from the exit
// code, the captured output and the files left there.
class HeadlessRun : public ::testing::Test {
protected:
    testing_support::TempDir dir;

    static std::string program() { return testing_support::programPath(); }

    // The arguments are taken by value, so putting the program's path in front changes only this
    // copy and callers list just the flags.
    testing_support::ProcessResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), program());
        // No sound device is needed or wanted; the program picks silent audio headless anyway.
        return testing_support::runProcess(args, {"SDL_AUDIODRIVER=dummy"});
    }

    // Returns the path to pass to --input. The temporary stream is closed before the return, so
    // the child process reads the whole text. A script line begins with its frame number and the
    // event, and ends with the position.
    std::string writeScript(const std::string& name, const std::string& text) const {
        const std::string path = dir.file(name);
        std::ofstream(path) << text;
        return path;
    }
};

// One run asks for all the outputs together, so they must work side by side.
TEST_F(HeadlessRun, WritesTheScreenshotTheDumpAndTheLog) {
    ASSERT_TRUE(fs::exists(program())) << program();
    // A finger held to the end, so the last frame shows the marker whatever the assets are.
    const std::string script = writeScript("input.txt", "2 down 0 160 240\n");
    const auto result = run({"--headless", "--frames", "30", "--seed", "7", "--input", script, "--data-dir",
                             dir.file("data"), "--log", dir.file("log.txt"), "--screenshot",
                             dir.file("shot.png"), "--dump-scene", dir.file("scene.json")});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const testing_support::PngInfo shot = testing_support::inspectPng(dir.file("shot.png"));
    ASSERT_TRUE(shot.loaded);
    // No --window is given, so this is the default size.
    EXPECT_EQ(shot.width, 640);
    EXPECT_EQ(shot.height, 960);
    // A picture of one single colour counts as blank.
    EXPECT_GT(shot.distinctColors, 1u) << "the screenshot is blank";

    std::string error;
    const auto dump = testing_support::readJsonFile(dir.file("scene.json"), &error);
    ASSERT_TRUE(dump) << error;
    EXPECT_FALSE((*dump)["class"].asString().empty());
    EXPECT_EQ((*dump)["box"].size(), 4u);
    EXPECT_TRUE(fs::exists(dir.file("log.txt")));
}

TEST_F(HeadlessRun, TheHostLogIsOpenedForTheRun) {
    const auto result = run({"--headless", "--frames", "3", "--host-log", dir.file("host.txt")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(dir.file("host.txt")));
}

// 480x720 differs from the default 640x960, so a flag that was ignored would show.
TEST_F(HeadlessRun, TheWindowFlagSetsTheFrameInPixels) {
    const auto result =
        run({"--headless", "--frames", "2", "--window", "480x720", "--screenshot", dir.file("small.png")});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const testing_support::PngInfo shot = testing_support::inspectPng(dir.file("small.png"));
    ASSERT_TRUE(shot.loaded);
    EXPECT_EQ(shot.width, 480);
    EXPECT_EQ(shot.height, 720);
}

// Exit code 2 means the request itself was wrong, as opposed to 1 for an output that cannot be
// written. The cases cover a missing companion flag, a value that does not parse, a value left out
// at the end and an unknown name.
TEST_F(HeadlessRun, BadCommandLinesExitTwoNamingTheFlag) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--headless"}, "quillora: --headless needs --frames N"},
        {{"--headless", "--frames", "ten"}, "quillora: --frames needs a number"},
        {{"--headless", "--frames"}, "quillora: --frames needs a number"},
        {{"--headless", "--frames", "5", "--seed", "x"}, "quillora: --seed needs a number"},
        {{"--headless", "--frames", "5", "--bogus"}, "quillora: unknown option --bogus"},
        {{"--headless", "--frames", "5", "--language", "xx"}, "quillora: --language needs ja or en"},
        {{"--headless", "--frames", "5", "--dump-every", "3"}, "quillora: --dump-every needs --dump-scene"},
    };
    for (const Case& c : cases) {
        const auto result = run(c.args);
        EXPECT_EQ(result.exitCode, 2) << c.message;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

TEST_F(HeadlessRun, AnUnknownFlagNamesItselfAndPointsAtHelp) {
    const auto result = run({"--frobnicate"});
    EXPECT_EQ(result.exitCode, 2);
    // The newline is part of the search, so nothing may follow the flag's name on that line.
    EXPECT_NE(result.output.find("quillora: unknown option --frobnicate\n"), std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find("quillora --help"), std::string::npos) << result.output;
}

TEST_F(HeadlessRun, VersionAndHelpPrintAndStop) {
    const auto version = run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "quillora 1.0.0\n");
    const auto help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // rfind with position 0 can match only at the very start, so the usage line has to come first.
    EXPECT_EQ(help.output.rfind("usage: quillora [options]\n", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--version"), std::string::npos);
}

TEST_F(HeadlessRun, BadInputFilesExitTwoNamingTheLine) {
    const std::string backwards = writeScript("input.txt", "# taps\n5 down 0 1 1\n3 up 0 1 1\n");
    auto result = run({"--headless", "--frames", "5", "--input", backwards});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("quillora: " + backwards + ":3: frames must not go backwards"),
              std::string::npos)
        << result.output;

    const std::string unknown = writeScript("verbs.txt", "1 down 0 1 1\n2 pinch 0 1 1\n");
    result = run({"--headless", "--frames", "5", "--input", unknown});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find(unknown + ":2: unknown event 'pinch'"), std::string::npos) << result.output;

    // A file that cannot be opened has no line to report, so only its name is looked for.
    result = run({"--headless", "--frames", "5", "--input", dir.file("absent.txt")});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("absent.txt"), std::string::npos) << result.output;
}

// The command lines are valid, but the parent folders do not exist and the program must not carry
// on as if the output had been written.
TEST_F(HeadlessRun, OutputsThatCannotBeWrittenExitOne) {
    // The trailing slash lets the file names below be appended directly.
    const std::string nowhere = dir.file("no/such/folder/");
    EXPECT_EQ(run({"--headless", "--frames", "2", "--screenshot", nowhere + "s.png"}).exitCode, 1);
    EXPECT_EQ(run({"--headless", "--frames", "2", "--dump-scene", nowhere + "d.json"}).exitCode, 1);
    EXPECT_EQ(run({"--headless", "--frames", "2", "--log", nowhere + "log.txt"}).exitCode, 1);
    EXPECT_EQ(run({"--headless", "--frames", "2", "--host-log", nowhere + "host.txt"}).exitCode, 1);
}

// With 25 frames, every 10th gives pictures at 10 and 20, and every 12th gives dumps at 12 and 24.
// The frame number, padded to six digits, goes before the extension.
TEST_F(HeadlessRun, EveryNFramesNamesTheFilesByFrame) {
    const auto result =
        run({"--headless", "--frames", "25", "--screenshot", dir.file("shot.png"), "--screenshot-every", "10",
             "--dump-scene", dir.file("scene.json"), "--dump-every", "12"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* name :
         {"shot-000010.png", "shot-000020.png", "scene-000012.json", "scene-000024.json"}) {
        EXPECT_TRUE(testing_support::fileHasContent(dir.file(name))) << name;
    }
    // With an interval set, the plain name is not written and the last frame, 25, gets no file of
    // its own; 30 lies past the end of the run.
    for (const char* name :
         {"shot.png", "shot-000025.png", "shot-000030.png", "scene.json", "scene-000025.json"}) {
        EXPECT_FALSE(fs::exists(dir.file(name))) << name;
    }
    // Having content is not enough: one file of each kind is also parsed, to catch a half-written
    // one.
    std::string error;
    EXPECT_TRUE(testing_support::readJsonFile(dir.file("scene-000024.json"), &error)) << error;
    EXPECT_TRUE(testing_support::inspectPng(dir.file("shot-000020.png")).loaded);
}

TEST_F(HeadlessRun, AScriptedTapOnTheTitleOpensTheStageSelect) {
    // The title's stage button is centred at (160, 136); the fade to the select screen takes 0.8 s.
    const std::string script = writeScript("input.txt", "3 down 2 160 136   # press\n5 up 2 160 136\n");
    // A player who has had the tutorial: the stage button goes straight to the select screen.
    fs::create_directories(dir.file("data"));
    // Must be in place before the first run starts; both runs below use the same data folder.
    std::ofstream(dir.file("data/UserDefault.xml"))
        << "<userDefault><entry key=\"Quillora_IsTutorialDone\" type=\"bool\">true</entry></userDefault>\n";
    // At 4 frames the finger is down but not yet lifted, so the title must still be there. 70
    // frames leave 65 after the release, more than the 48 that 0.8 s takes at 60 frames a second.
    const struct {
        const char* frames;
        const char* screen;
    } cases[] = {{"4", "TitleScene"}, {"70", "SelectScene"}};
    for (const auto& c : cases) {
        const std::string out = dir.file(std::string("scene-") + c.frames + ".json");
        ASSERT_EQ(run({"--headless", "--frames", c.frames, "--input", script, "--data-dir", dir.file("data"),
                       "--dump-scene", out})
                      .exitCode,
                  0);
        std::string error;
        const auto dump = testing_support::readJsonFile(out, &error);
        ASSERT_TRUE(dump) << error;
        EXPECT_NE(findClass(*dump, c.screen), nullptr) << "after " << c.frames << " frames";
    }
}

// The dumps are compared as text, so any difference in a value or in the order of nodes fails the
// test. The last touch is never lifted, so the run also ends in the middle of a touch.
TEST_F(HeadlessRun, TheSameSeedAndScriptGiveTheSameScene) {
    const std::string script =
        writeScript("input.txt", "10 down 0 160 100\n40 up 0 160 100\n70 down 0 50 50\n");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets its own data folder; otherwise records saved by the first could change the
        // second.
        const std::string data = dir.file("data" + std::to_string(i));
        const std::string out = dir.file("scene" + std::to_string(i) + ".json");
        ASSERT_EQ(run({"--headless", "--frames", "90", "--seed", "12345", "--input", script, "--data-dir",
                       data, "--dump-scene", out})
                      .exitCode,
                  0);
        dumps[i] = testing_support::readTextFile(out);
    }
    // Two empty dumps would be equal as well, so this keeps the comparison from passing on
    // nothing.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(HeadlessRun, HelpPrintsTheOptionsAndExitsZero) {
    const auto result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("--screenshot-every"), std::string::npos);
}

}  // namespace
