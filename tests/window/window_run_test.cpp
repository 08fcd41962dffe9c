// The program in a real window, on an X server of the test's own (Xvfb): it starts, draws, takes a scripted
// touch and writes a screenshot that shows something.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/Json.h"
#include "tests/support/Paths.h"
#include "tests/support/PngInfo.h"
#include "tests/support/Process.h"

namespace {

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// An Xvfb on a display number it picks itself (-displayfd), stopped when the object goes.
class XvfbServer {
public:
    XvfbServer() {
        if (access(kXvfb, X_OK) != 0)
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const int devNull = open("/dev/null", O_WRONLY);
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            const std::string fd = std::to_string(fds[1]);
            execl(kXvfb, kXvfb, "-displayfd", fd.c_str(), "-screen", "0", "1024x1280x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            return;
        }
        // It writes the display number once it accepts connections.
        std::string number;
        char c = 0;
        pollfd p{fds[0], POLLIN, 0};
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            display_ = ":" + number;
    }
    ~XvfbServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // Empty when the server did not start.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

const testing_support::JsonValue* findClass(const testing_support::JsonValue& node, const std::string& name) {
    if (node["class"].asString() == name)
        return &node;
    for (const auto& child : node["children"].asArray()) {
        if (const auto* found = findClass(child, name))
            return found;
    }
    return nullptr;
}

TEST(WindowRun, DrawsTakesAScriptedTouchAndWritesAScreenshot) {
    if (access(kXvfb, X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb did not start";

    testing_support::TempDir dir;
    const std::string script = dir.file("input.txt");
    // A tap on the title's stage button; the select screen is up once its 0.8 s fade is over.
    std::ofstream(script) << "10 down 0 160 136\n12 up 0 160 136\n";
    // A player who has had the tutorial, so the tap leads straight to the select screen.
    std::filesystem::create_directories(dir.file("data"));
    std::ofstream(dir.file("data/UserDefault.xml"))
        << "<userDefault><entry key=\"Quillora_IsTutorialDone\" type=\"bool\">true</entry></userDefault>\n";
    const std::string shot = dir.file("window.png");
    const std::string dump = dir.file("scene.json");
    const auto result = testing_support::runProcess(
        {testing_support::binaryDir() + "/app/quillora", "--frames", "75", "--seed", "3", "--input", script,
         "--data-dir", dir.file("data"), "--screenshot", shot, "--dump-scene", dump},
        {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const testing_support::PngInfo png = testing_support::inspectPng(shot);
    ASSERT_TRUE(png.loaded) << result.output;
    EXPECT_EQ(png.width, 640);
    EXPECT_EQ(png.height, 960);
    EXPECT_GT(png.distinctColors, 1u) << "the window's screenshot is blank";

    std::string error;
    const auto scene = testing_support::readJsonFile(dump, &error);
    ASSERT_TRUE(scene) << error;
    EXPECT_NE(findClass(*scene, "SelectScene"), nullptr) << "the tap did not reach the title";
}

// A replay recorded in the window plays back headless to the same scene: the window's frame size and every
// finger the autopilot put down go into the file.
TEST(WindowRun, ARecordingOfTheWindowPlaysBackHeadless) {
    if (access(kXvfb, X_OK) != 0)
        GTEST_SKIP() << "Xvfb is not installed";
    XvfbServer server;
    if (server.display().empty())
        GTEST_SKIP() << "Xvfb did not start";

    testing_support::TempDir dir;
    const std::string program = testing_support::binaryDir() + "/app/quillora";
    const auto recorded = testing_support::runProcess(
        {program, "--frames", "240", "--stage", "2", "--autopilot", "--data-dir", dir.file("a"), "--record",
         dir.file("window.replay"), "--dump-scene", dir.file("window.json")},
        {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const std::string replay = testing_support::readTextFile(dir.file("window.replay"));
    EXPECT_NE(replay.find("\nwindow 640x960\n"), std::string::npos) << replay.substr(0, 200);
    EXPECT_NE(replay.find(" down 7 "), std::string::npos);

    const auto replayed =
        testing_support::runProcess({program, "--headless", "--replay", dir.file("window.replay"),
                                     "--data-dir", dir.file("b"), "--dump-scene", dir.file("headless.json")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_EQ(testing_support::readTextFile(dir.file("headless.json")),
              testing_support::readTextFile(dir.file("window.json")));
}

}  // namespace
