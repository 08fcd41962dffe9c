// Two copies of the built program on one data folder: the second says so, plays without writing, and the
// records stay those of the first.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramRun.h"

namespace {

// The first copy runs in the background for as long as the test needs it.
class BackgroundProgram {
public:
    // Takes the arguments by value so that the program's path can go in front as argv[0], and so
    // that the child has writable strings to point into.
    explicit BackgroundProgram(std::vector<std::string> args) {
        args.insert(args.begin(), testing_support::programPath());
        pid_ = fork();
        if (pid_ == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            // execv finds the end of the argument list by this null pointer.
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit ends the child without running the exit handlers
            // or flushing the stdio buffers it inherited from the test process.
            _exit(127);
        }
    }
    ~BackgroundProgram() {
        // After a failed fork pid_ is -1, and kill(-1, ...) would signal every process this user
        // may signal.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            // Reaps the killed child so that no zombie stays behind, and waits until it has really
            // ended.
            waitpid(pid_, nullptr, 0);
        }
    }
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;
    // With WNOHANG, waitpid returns 0 only while the child has not ended; an ended child or an
    // error counts as not running.
    bool running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

private:
    pid_t pid_ = -1;
};

TEST(TwoPrograms, TheSecondOnOneDataFolderSaysSoAndWritesNothing) {
    testing_support::TempDir dir;
    const std::string data = dir.file("data");
    const std::string records = data + "/UserDefault.xml";
    // The huge frame count keeps this copy alive until the destructor kills it. Declared after
    // dir, it is destroyed first, so the program is gone before its directory object is.
    BackgroundProgram first(
        {"--headless", "--frames", "100000000", "--data-dir", data, "--log", dir.file("first.log")});
    // Start-up has counted its launch once the file holds it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Running out of time only leaves the loop; the assertions below then decide whether the test
    // fails.
    while (testing_support::readTextFile(records).find("Quillora_LaunchCount") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(first.running());
    const std::string firstLaunch = "<entry key=\"Quillora_LaunchCount\" type=\"int\">1</entry>";
    ASSERT_NE(testing_support::readTextFile(records).find(firstLaunch), std::string::npos);

    // No --log here: the messages checked below are looked for in the captured output.
    const auto second = testing_support::runProcess(
        {testing_support::programPath(), "--headless", "--frames", "5", "--data-dir", data},
        {"SDL_AUDIODRIVER=dummy"}, 60);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_NE(second.output.find("UserDefault: another running copy of the game holds " + data +
                                 "; this one reads the records there but keeps its changes in memory"),
              std::string::npos)
        << second.output;
    // One launch read from the file plus its own makes 2, while the file must still say 1 below.
    EXPECT_NE(second.output.find("launch count : 2"), std::string::npos) << "it read the first one's records";
    EXPECT_TRUE(first.running());
    const std::string after = testing_support::readTextFile(records);
    EXPECT_NE(after.find(firstLaunch), std::string::npos) << after;
}

}  // namespace
