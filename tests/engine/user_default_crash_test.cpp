// Kills a process that flushes the store in a tight loop, at random moments, and checks after every kill
// that the file holds the records of the last finished flush or of the one that was under way.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;

constexpr const char* kCounterKey = "Quillora_Counter";
constexpr int kPadding = 64;  // more records, so that a write takes long enough to be cut in the middle

// The writer: starts from the stored counter and flushes counter+1, +2, ... for ever. It tells the parent
// each value before flushing it.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    engine::setLogToStderr(false);
    UserDefault::reset();
    UserDefault* store = UserDefault::getInstance();
    store->setFilePath(path);
    int value = store->getIntegerForKey(kCounterKey, 0);
    for (;;) {
        ++value;
        if (write(reportFd, &value, sizeof value) != static_cast<ssize_t>(sizeof value))
            _exit(3);
        store->setIntegerForKey(kCounterKey, value);
        store->setStringForKey("Quillora_Text", "value " + std::to_string(value) + " <&> \"quoted\"");
        for (int i = 0; i < kPadding; ++i) {
            store->setIntegerForKey("Quillora_Pad_" + std::to_string(i), value + i);
        }
        if (!store->flush())
            _exit(4);
    }
}

struct FileState {
    bool parsed = false;
    std::string problem;
    int counter = 0;
};

// Read with a reader of its own, so that the store's recovery cannot hide a broken file.
FileState readState(const std::string& path) {
    FileState state;
    tinyxml2::XMLDocument doc;
    if (doc.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        state.problem = std::string("does not parse: ") + doc.ErrorName();
        return state;
    }
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "userDefault") != 0) {
        state.problem = "wrong root";
        return state;
    }
    int found = 0;
    int pads = 0;
    for (auto* e = root->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry")) {
        const char* key = e->Attribute("key");
        if (key && std::strcmp(key, kCounterKey) == 0 &&
            e->QueryIntText(&state.counter) == tinyxml2::XML_SUCCESS) {
            ++found;
        }
        if (key && std::strncmp(key, "Quillora_Pad_", 13) == 0)
            ++pads;
    }
    if (found != 1 || pads != kPadding) {
        state.problem = "records missing";
        return state;
    }
    state.parsed = true;
    return state;
}

TEST(UserDefaultCrash, KilledWriterLeavesTheOldOrTheNewRecords) {
    testing_support::TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    {
        // Start from a real file, so that "old" exists from the first kill on.
        UserDefault::reset();
        UserDefault::getInstance()->setFilePath(path);
        UserDefault::getInstance()->setIntegerForKey(kCounterKey, 0);
        for (int i = 0; i < kPadding; ++i) {
            UserDefault::getInstance()->setIntegerForKey("Quillora_Pad_" + std::to_string(i), i);
        }
        ASSERT_TRUE(UserDefault::getInstance()->flush());
        UserDefault::reset();
    }

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 20000);
    int stored = 0;
    int killsDuringFlushes = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(path, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        ASSERT_EQ(kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        // Everything the writer announced; the last one is the flush that may have been cut.
        int last = stored;
        int announced = 0;
        for (int value = 0;;) {
            const ssize_t n = read(fds[0], &value, sizeof value);
            if (n == static_cast<ssize_t>(sizeof value)) {
                last = value;
                ++announced;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
        close(fds[0]);

        const FileState state = readState(path);
        ASSERT_TRUE(state.parsed) << "round " << round << ": " << state.problem;
        if (announced == 0) {
            ASSERT_EQ(state.counter, stored) << "round " << round;
        } else {
            ASSERT_TRUE(state.counter == last || state.counter == last - 1)
                << "round " << round << ": file holds " << state.counter << ", writer was at " << last;
            if (state.counter == last - 1)
                ++killsDuringFlushes;
        }
        stored = state.counter;
    }
    EXPECT_GT(stored, 0) << "the writer never finished a flush";
    EXPECT_GT(killsDuringFlushes, 0) << "no kill landed inside a flush; the test proved nothing";

    // Loading cleans up what the killed writers left behind; nothing was ever taken for corrupt.
    UserDefault::reset();
    UserDefault::getInstance()->setFilePath(path);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey(kCounterKey, -1), stored);
    UserDefault::reset();
    // The lock file stays: it is only ever locked, never written.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"UserDefault.xml", "UserDefault.xml.lock"}));
}

}  // namespace
