// Two programs on one data folder: the first writes, the second reads the records but never writes them,
// and says so, so that neither loses the other's plays nor breaks the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"
#include "tests/support/Process.h"

namespace {

using engine::UserDefault;

using testing_support::readTextFile;
using testing_support::writeTextFile;

// One direction of talk between two processes: small whole numbers.
class Channel {
public:
    Channel() {
        if (pipe(fds_) != 0)
            fds_[0] = fds_[1] = -1;
    }
    ~Channel() {
        for (int fd : fds_) {
            if (fd >= 0)
                close(fd);
        }
    }
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    bool send(int value) const { return write(fds_[1], &value, sizeof value) == sizeof value; }
    int receive() const {
        int value = -1;
        return read(fds_[0], &value, sizeof value) == sizeof value ? value : -1;
    }

private:
    int fds_[2];
};

// Runs `body` in a child process; its exit code is what `body` returns.
template <class Body>
pid_t spawn(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        engine::setLogToStderr(false);
        UserDefault::reset();
        _exit(body());
    }
    return pid;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(UserDefaultLockTest, ASecondProgramOnTheSameFolderReadsButDoesNotWrite) {
    testing_support::TempDir dir;
    const std::string path = dir.file("UserDefault.xml");
    const std::string secondLog = dir.file("second.log");
    Channel firstReady, firstGo, secondReport;

    const pid_t first = spawn([&] {
        UserDefault* store = UserDefault::getInstance();
        store->setFilePath(path);
        store->setIntegerForKey("plays", store->getIntegerForKey("plays") + 1);
        if (!store->flush() || !firstReady.send(1) || firstGo.receive() != 1)
            return 10;
        // Still running after the second program came and went: its plays are its own to write.
        store->setIntegerForKey("plays", store->getIntegerForKey("plays") + 1);
        return store->flush() ? 0 : 11;
    });
    ASSERT_GT(first, 0);
    ASSERT_EQ(firstReady.receive(), 1);

    const pid_t second = spawn([&] {
        engine::setLogFile(secondLog);
        UserDefault* store = UserDefault::getInstance();
        store->setFilePath(path);
        secondReport.send(store->getIntegerForKey("plays"));
        store->setIntegerForKey("plays", 100);
        store->setIntegerForKey("second", 1);
        secondReport.send(store->flush() ? 1 : 0);
        secondReport.send(store->getIntegerForKey("plays"));
        return 0;
    });
    ASSERT_GT(second, 0);
    EXPECT_EQ(secondReport.receive(), 1) << "the second program reads the records";
    EXPECT_EQ(secondReport.receive(), 0) << "and its flush writes nothing";
    EXPECT_EQ(secondReport.receive(), 100) << "its changes stay in its memory";
    EXPECT_EQ(exitCodeOf(second), 0);
    const std::string log = readTextFile(secondLog);
    EXPECT_NE(log.find("UserDefault: another running copy of the game holds " + dir.path() +
                       "; this one reads the records there but keeps its changes in memory"),
              std::string::npos)
        << log;
    EXPECT_EQ(readTextFile(path).find("second"), std::string::npos);

    ASSERT_TRUE(firstGo.send(1));
    EXPECT_EQ(exitCodeOf(first), 0);

    // Both gone: the next program holds the folder and sees every play of the first.
    UserDefault::reset();
    UserDefault* store = UserDefault::getInstance();
    store->setFilePath(path);
    EXPECT_EQ(store->getIntegerForKey("plays"), 2);
    EXPECT_FALSE(store->hasKey("second"));
    store->setIntegerForKey("plays", 3);
    EXPECT_TRUE(store->flush());
    UserDefault::reset();
}

}  // namespace
