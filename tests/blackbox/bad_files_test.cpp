// The built program given what it cannot use: an endless --input, a folder as --input, records that are a
// FIFO or a link to a device, a window larger than any display. Each ends in a clear message or a normal
// start, never in a hang or an abort.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

class BadFilesRun : public ::testing::Test {
protected:
    testing_support::ProcessResult run(std::vector<std::string> args) const {
        args.insert(args.begin(), testing_support::programPath());
        return testing_support::runProcess(args, {"SDL_AUDIODRIVER=dummy"}, 60);
    }
    testing_support::TempDir dir;
};

TEST_F(BadFilesRun, AnInputThatIsEndlessOrAFolderExitsTwoNamingTheFlag) {
    const struct {
        std::string input;
        std::string message;
    } cases[] = {
        {"/dev/zero", "quillora: --input /dev/zero: is longer than "},
        {dir.path(), "quillora: --input " + dir.path() + ": is a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result =
            run({"--headless", "--frames", "5", "--input", c.input, "--data-dir", dir.file("data")});
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

// These used to allocate gigabytes and then crash inside the software renderer.
TEST_F(BadFilesRun, AWindowBeyondAnyDisplayIsRefusedNamingTheFlag) {
    for (const char* size : {"30000x30000", "100000x1"}) {
        SCOPED_TRACE(size);
        const auto result = run({"--headless", "--frames", "2", "--window", size, "--screenshot",
                                 dir.file("shot.png"), "--data-dir", dir.file("data")});
        EXPECT_EQ(result.exitCode, 2) << result.output;
        EXPECT_NE(result.output.find("quillora: --window needs a size like 640x960, at most 8192 on a side"),
                  std::string::npos)
            << result.output;
        EXPECT_FALSE(fs::exists(dir.file("shot.png")));
    }
}

TEST_F(BadFilesRun, RecordsThatAreNoFileDoNotStopTheStart) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
    } cases[] = {
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }},
        {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = dir.file(std::string("data ") + c.what);
        fs::create_directories(data);
        c.make(data + "/UserDefault.xml");
        const auto result = run({"--headless", "--frames", "5", "--data-dir", data});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("UserDefault: could not read " + data + "/UserDefault.xml (it is "),
                  std::string::npos)
            << result.output;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data + "/UserDefault.xml")));
        EXPECT_NE(testing_support::readTextFile(data + "/UserDefault.xml").find("Quillora_LaunchCount"),
                  std::string::npos);
    }
}

}  // namespace
