/*
 * Checks how the engine finds, reads and limits resource files, and where it puts its writable
 * data folder. The fixture builds a small resource tree in a temporary folder and points the
 * FileUtils singleton at it, resetting that singleton before and after each test because root and
 * search paths are shared state. Two helpers change process-wide settings for a limited scope: one
 * sends the log to a file so that messages can be compared, the other swaps environment variables.
 * Both put things back in their destructors, so they must live only as long as the calls they
 * cover.
 */
#include "engine/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tests/support/Paths.h"
#include "tests/support/Process.h"

namespace {

using engine::FileUtils;
using testing_support::TempDir;

using testing_support::readTextFile;
using testing_support::writeTextFile;

// Sends the engine log to a file for the test to read.
class LogCapture {
public:
    // Must be created before the call whose message is wanted, since only what is logged from here
    // on reaches the file.
    LogCapture() {
        engine::setLogToStderr(false);
        engine::setLogFile(dir_.file("log.txt"));
    }
    // Members are destroyed after this body, so the log lets go of the file while its temporary
    // folder still exists.
    ~LogCapture() {
        engine::setLogFile("");
        engine::setLogToStderr(true);
    }
    // Reads the file again on each call, so the result holds what has been logged up to that
    // moment.
    std::string text() const { return readTextFile(dir_.file("log.txt")); }

private:
    TempDir dir_;
};

class FileUtilsTest : public ::testing::Test {
protected:
    // Each file contains a word naming its place, and shared.txt exists in two folders with
    // different contents, so what is read shows which folder won.
    void SetUp() override {
        FileUtils::reset();
        root_ = dir_.file("Resources");
        other_ = dir_.file("other");
        for (const char* folder : {"", "/fonts", "/images", "/sounds"})
            mkdirs(root_ + folder);
        mkdirs(other_);
        writeTextFile(root_ + "/fonts/shared.txt", "fonts");
        writeTextFile(root_ + "/images/shared.txt", "images");
        writeTextFile(root_ + "/images/only_images.txt", "only images");
        writeTextFile(root_ + "/top.txt", "top");
        writeTextFile(other_ + "/abs.txt", "abs");
        files()->setResourceRoot(root_);
        // The first three are relative and looked up under the root; the last is absolute and lies
        // outside it.
        files()->setSearchPaths({"fonts", "images", "sounds", other_});
    }
    void TearDown() override { FileUtils::reset(); }

    static void mkdirs(const std::string& path) { std::filesystem::create_directories(path); }
    static FileUtils* files() { return FileUtils::getInstance(); }

    TempDir dir_;
    std::string root_;
    std::string other_;
};

TEST_F(FileUtilsTest, FullPathFollowsTheSearchOrder) {
    struct Case {
        std::string name;
        std::string expected;  // relative to the temporary folder; empty means not found
    };
    const std::vector<Case> cases = {
        {"shared.txt", "Resources/fonts/shared.txt"},  // first search path wins
        {"only_images.txt", "Resources/images/only_images.txt"},
        {"top.txt", "Resources/top.txt"},  // the root itself comes last
        {"images/only_images.txt", "Resources/images/only_images.txt"},
        {"abs.txt", "other/abs.txt"},  // an absolute search path is kept as it is
        {"missing.txt", ""},
        {"fonts", ""},  // a folder is not a file
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = c.expected.empty() ? "" : dir_.file(c.expected);
        EXPECT_EQ(files()->fullPathForFilename(c.name), expected);
        // The two calls must agree: a file exists exactly when its full path is not empty.
        EXPECT_EQ(files()->isFileExist(c.name), !expected.empty());
    }
}

// An absolute name skips the search, but the file still has to exist, or the result is empty.
TEST_F(FileUtilsTest, AbsoluteNameIsTakenAsItIs) {
    const std::string absolute = other_ + "/abs.txt";
    EXPECT_EQ(files()->fullPathForFilename(absolute), absolute);
    EXPECT_EQ(files()->fullPathForFilename(other_ + "/nope.txt"), "");
}

TEST_F(FileUtilsTest, ReplacingSearchPathsChangesTheWinner) {
    files()->setSearchPaths({"images", "fonts"});
    EXPECT_EQ(files()->getSearchPaths(), (std::vector<std::string>{"images", "fonts"}));
    EXPECT_EQ(files()->getStringFromFile("shared.txt"), "images");
    // With no search paths left, the root is still searched: top.txt is found, but shared.txt,
    // which lies only in subfolders, is not.
    files()->setSearchPaths({});
    EXPECT_FALSE(files()->isFileExist("shared.txt"));
    EXPECT_TRUE(files()->isFileExist("top.txt"));
}

// The three calls report a missing file by an empty result, not an exception. Each logs the name
// as the caller gave it, not a full path.
TEST_F(FileUtilsTest, MissingFileIsLoggedAndGivesNothing) {
    LogCapture log;
    EXPECT_EQ(files()->fullPathForFilename("missing.png"), "");
    EXPECT_TRUE(files()->getDataFromFile("gone.plist").empty());
    EXPECT_EQ(files()->getStringFromFile("gone.fnt"), "");
    const std::string text = log.text();
    EXPECT_NE(text.find("FileUtils: file not found: missing.png\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FileUtils: file not found: gone.plist\n"), std::string::npos) << text;
    EXPECT_NE(text.find("FileUtils: file not found: gone.fnt\n"), std::string::npos) << text;
}

TEST_F(FileUtilsTest, DataComesBackByteForByte) {
    std::string bytes;
    // Each byte is i * 7 modulo 256. As 7 is odd, every byte value turns up once in 256 steps, and
    // zero comes back at 0, 256, 512 and so on, which would expose code that stops at a zero byte.
    for (int i = 0; i < 70000; ++i)
        bytes += static_cast<char>(i * 7);  // crosses any read buffer, has zeros
    writeTextFile(root_ + "/images/blob.bin", bytes);
    writeTextFile(root_ + "/images/empty.bin", "");
    const std::vector<uint8_t> data = files()->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), bytes);
    EXPECT_EQ(files()->getStringFromFile("blob.bin"), bytes);
    // An empty file gives the same result as a missing one, so callers cannot tell them apart by
    // the data alone.
    EXPECT_TRUE(files()->getDataFromFile("empty.bin").empty());
}

TEST_F(FileUtilsTest, AFileLargerThanTheLimitIsRefusedAndLogged) {
    LogCapture log;
    const std::string path = root_ + "/images/huge.bin";
    writeTextFile(path, "x");
    // One byte over the limit is the smallest size that must be refused.
    std::filesystem::resize_file(path, FileUtils::kMaxFileBytes + 1);  // sparse: costs no disk
    EXPECT_TRUE(files()->getDataFromFile("huge.bin").empty());
    EXPECT_NE(log.text().find("FileUtils: " + path + " is longer than " +
                              std::to_string(FileUtils::kMaxFileBytes) + " bytes\n"),
              std::string::npos)
        << log.text();
}

// The limit holds for what has no size to look at beforehand, too.
TEST_F(FileUtilsTest, ALimitedReadStopsEndlessInputAndRefusesFolders) {
    // The limit is inclusive: top.txt holds 3 bytes, so a limit of 3 passes and 2 fails. The
    // device file never ends, so the reader has to stop by counting what it has read.
    const struct {
        std::string path;
        size_t limit;
        bool ok;
        std::string error;
    } cases[] = {
        {"/dev/zero", 1000, false, "is longer than 1000 bytes"},
        {root_, 1000, false, "is a folder"},
        {root_ + "/top.txt", 3, true, ""},
        {root_ + "/top.txt", 2, false, "is longer than 2 bytes"},
        {root_ + "/absent.txt", 10, false, "cannot be read (No such file or directory)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path + " " + std::to_string(c.limit));
        // Starts with old content to show that a failed read empties the output and does not leave
        // stale or partial data.
        std::string data = "old";
        std::string error;
        EXPECT_EQ(engine::readFileLimited(c.path, c.limit, &data, &error), c.ok);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(data, c.ok ? "top" : "");
    }
}

TEST_F(FileUtilsTest, ResetForgetsRootAndPaths) {
    FileUtils::reset();
    EXPECT_EQ(files()->getResourceRoot(), "");
    EXPECT_TRUE(files()->getSearchPaths().empty());
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // Remembers the present value before changing it. No value means the variable is removed,
    // which is kept distinct from setting it to an empty string.
    void set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        // The old value is copied because the pointer from getenv may stop being valid once the
        // environment changes.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        apply(name, value);
    }
    ~ScopedEnv() {
        // Goes backwards so that, if a name was set twice, its oldest value is the last one put
        // back.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            apply(it->first.c_str(), it->second);
    }

private:
    static void apply(const char* name, const std::optional<std::string>& value) {
        if (value) {
            // The 1 lets setenv replace a value that is already there.
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(FileUtilsTest, DefaultDataFolderComesFromTheEnvironment) {
    struct Case {
        std::optional<std::string> xdg;  // relative to the temporary folder, or as given when not absolute
        bool xdgAbsolute;
        std::string expected;  // relative to the temporary folder
    };
    // An absolute XDG_DATA_HOME is used directly; when it is unset, empty or relative, the folder
    // falls back to .local/share under HOME.
    const std::vector<Case> cases = {
        {"xdg", true, "xdg/quillora/"},
        {std::nullopt, false, "home/.local/share/quillora/"},
        {"", false, "home/.local/share/quillora/"},
        {"relative/dir", false, "home/.local/share/quillora/"},  // not a valid value, ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Starts each case without a folder chosen earlier, so the path is worked out from the
        // variables set below.
        FileUtils::reset();
        ScopedEnv env;
        env.set("HOME", dir_.file("home"));
        env.set("XDG_DATA_HOME",
                c.xdg && c.xdgAbsolute ? std::optional<std::string>(dir_.file(*c.xdg)) : c.xdg);
        EXPECT_EQ(files()->getWritablePath(), dir_.file(c.expected));
        const std::string probe = dir_.file(c.expected) + "probe";
        writeTextFile(probe, "x");
        EXPECT_EQ(readTextFile(probe), "x") << "the folder was not created";
    }
}

// The returned path ends in exactly one slash, so callers can append a file name: "data/deeper"
// gains one and "data/" keeps its own.
TEST_F(FileUtilsTest, ChosenDataFolderIsCreatedOnDemand) {
    files()->setWritablePath(dir_.file("data/deeper"));
    EXPECT_EQ(files()->getWritablePath(), dir_.file("data/deeper/"));
    writeTextFile(dir_.file("data/deeper/probe"), "x");
    EXPECT_EQ(readTextFile(dir_.file("data/deeper/probe")), "x");
    files()->setWritablePath(dir_.file("data/"));
    EXPECT_EQ(files()->getWritablePath(), dir_.file("data/"));
}

TEST_F(FileUtilsTest, DataFolderThatCannotBeMadeIsEmptyAndLogged) {
    // A regular file stands where a parent folder would be needed, so creating the data folder
    // must fail.
    writeTextFile(dir_.file("plainfile"), "x");
    LogCapture log;
    files()->setWritablePath(dir_.file("plainfile/data"));
    EXPECT_EQ(files()->getWritablePath(), "");
    EXPECT_NE(log.text().find("FileUtils: could not create the data folder " + dir_.file("plainfile/data")),
              std::string::npos)
        << log.text();
}

}  // namespace
