// Records that are there but cannot be used are never written over: what is not a regular file, what is too
// large, what is cut off. A link to the records is kept and its target written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/StoreFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;
using testing_support::TempDir;

using testing_support::readTextFile;
using testing_support::writeTextFile;

class UnreadableRecordsTest : public testing_support::StoreFixture {
protected:
    // The names the store has kept aside, oldest first.
    std::vector<std::string> keptAside() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("UserDefault.xml.corrupt-", 0) == 0)
                names.push_back(entry.path().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void removeKeptAside() {
        for (const std::string& name : keptAside())
            fs::remove_all(name);
    }
};

// A FIFO would block the start for good and a device like /dev/zero never ends: neither is opened. Each is
// kept aside as it is (a link itself, not what it points at), and the next flush writes a plain file.
TEST_F(UnreadableRecordsTest, WhatIsNoRegularFileIsKeptAsideUnopened) {
    const std::string folderTarget = logDir_.file("some folder");
    fs::create_directory(folderTarget);
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        std::function<void(const std::string&)> check;  // on what was kept aside
    };
    const std::vector<Case> cases = {
        {"a folder",
         [](const std::string& p) {
             fs::create_directory(p);
             writeTextFile(p + "/inside.txt", "kept");
         },
         [](const std::string& aside) { EXPECT_EQ(readTextFile(aside + "/inside.txt"), "kept"); }},
        {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         [](const std::string& aside) {
             struct stat st;
             ASSERT_EQ(lstat(aside.c_str(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
         [](const std::string& aside) { EXPECT_EQ(fs::read_symlink(aside), "/dev/zero"); }},
        {"a link to a folder", [&](const std::string& p) { fs::create_directory_symlink(folderTarget, p); },
         [&](const std::string& aside) {
             EXPECT_EQ(fs::read_symlink(aside), folderTarget);
             EXPECT_TRUE(fs::is_directory(folderTarget));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeKeptAside();
        fs::remove(path_);
        c.make(path_);
        alarm(30);  // a store that opens the FIFO would wait here for ever
        UserDefault* store = restart();
        EXPECT_EQ(store->getIntegerForKey("a", 42), 42);
        alarm(0);
        const std::vector<std::string> aside = keptAside();
        ASSERT_EQ(aside.size(), 1u);
        c.check(aside[0]);
        EXPECT_NE(logText().find("UserDefault: could not read " + path_ + " (it is "), std::string::npos)
            << logText();

        store->setIntegerForKey("a", 1);
        ASSERT_TRUE(store->flush());
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path_)));
        EXPECT_EQ(restart()->getIntegerForKey("a", 42), 1);
    }
}

TEST_F(UnreadableRecordsTest, AFileLargerThanTheLimitIsKeptAside) {
    const std::string big = "<userDefault><entry key=\"a\" type=\"string\">" +
                            std::string(UserDefault::kMaxFileBytes, 'x') + "</entry></userDefault>";
    writeTextFile(path_, big);
    UserDefault* store = restart();
    EXPECT_FALSE(store->hasKey("a"));
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::file_size(aside[0]), big.size());
    EXPECT_NE(logText().find("(larger than " + std::to_string(UserDefault::kMaxFileBytes) + " bytes)"),
              std::string::npos)
        << logText().substr(0, 500);
}

// Cut anywhere, the file gives back exactly the entries that end before the cut, and is kept aside whole.
TEST_F(UnreadableRecordsTest, ACutOffFileKeepsTheWholeEntriesInFrontOfTheCut) {
    UserDefault* store = restart();
    store->setIntegerForKey("a", 1);
    store->setStringForKey("b", "two <&> \"2\"");
    store->setBoolForKey("c", true);
    store->setFloatForKey("d", 0.5f);
    ASSERT_TRUE(store->flush());
    const std::string full = readTextFile(path_);
    std::vector<size_t> ends;  // where each entry ends, in the file's order
    for (size_t at = full.find("</entry>"); at != std::string::npos; at = full.find("</entry>", at + 1))
        ends.push_back(at + std::strlen("</entry>"));
    ASSERT_EQ(ends.size(), 4u);
    const std::vector<std::string> keys = {"a", "b", "c", "d"};

    const size_t rootEnd = full.find("<userDefault>") + std::strlen("<userDefault>");
    for (size_t cut = rootEnd; cut < full.find("</userDefault>"); ++cut) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        removeKeptAside();
        const std::string truncated = full.substr(0, cut);
        writeTextFile(path_, truncated);
        store = restart();
        const size_t whole = static_cast<size_t>(
            std::count_if(ends.begin(), ends.end(), [&](size_t end) { return end <= cut; }));
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(store->hasKey(keys[i]), i < whole) << keys[i];
        const std::vector<std::string> aside = keptAside();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readTextFile(aside[0]), truncated);
    }
    // The salvaged records read back as they were written.
    writeTextFile(path_, full.substr(0, ends[2]));
    store = restart();
    EXPECT_EQ(store->getIntegerForKey("a"), 1);
    EXPECT_EQ(store->getStringForKey("b"), "two <&> \"2\"");
    EXPECT_TRUE(store->getBoolForKey("c"));
    EXPECT_NE(logText().find("and kept the 3 whole entries in front of the damage\n"), std::string::npos)
        << logText();
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(restart()->getStringForKey("b"), "two <&> \"2\"");
}

// Records kept elsewhere behind a link (a synced folder, say) stay there: the link is kept and its target
// is what a flush replaces.
TEST_F(UnreadableRecordsTest, ALinkedRecordsFileIsWrittenThroughToItsTarget) {
    const std::string elsewhere = logDir_.file("elsewhere");
    fs::create_directory(elsewhere);
    struct Case {
        const char* what;
        std::string link;    // what UserDefault.xml points at
        std::string target;  // the file the records end up in
        bool existing;
    };
    const std::vector<Case> cases = {
        {"absolute", elsewhere + "/records.xml", elsewhere + "/records.xml", true},
        {"relative", "sub/records.xml", dir_.file("sub/records.xml"), true},
        {"to a file not made yet", elsewhere + "/new.xml", elsewhere + "/new.xml", false},
        {"through a second link", "second-link", elsewhere + "/chained.xml", true},
    };
    fs::create_directory(dir_.file("sub"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        fs::remove(dir_.file("second-link"));
        if (std::string(c.what) == "through a second link")
            fs::create_symlink(c.target, dir_.file("second-link"));
        if (c.existing)
            writeTextFile(c.target, "<userDefault><entry key=\"old\" type=\"int\">7</entry></userDefault>");
        fs::create_symlink(c.link, path_);

        UserDefault* store = restart();
        EXPECT_EQ(store->getIntegerForKey("old"), c.existing ? 7 : 0);
        store->setIntegerForKey("new", 8);
        ASSERT_TRUE(store->flush());

        EXPECT_TRUE(fs::is_symlink(path_));
        EXPECT_EQ(fs::read_symlink(path_), c.link);
        EXPECT_NE(readTextFile(c.target).find("<entry key=\"new\" type=\"int\">8</entry>"),
                  std::string::npos);
        EXPECT_EQ(restart()->getIntegerForKey("new"), 8);
        EXPECT_TRUE(keptAside().empty());
        for (const std::string& folder : {dir_.path(), elsewhere}) {
            for (const auto& entry : fs::directory_iterator(folder))
                EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(UnreadableRecordsTest, ALinkThatLoopsIsKeptAsideAndReplaced) {
    fs::create_symlink("UserDefault.xml", path_);
    UserDefault* store = restart();
    EXPECT_FALSE(store->hasKey("a"));
    const std::vector<std::string> aside = keptAside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(fs::read_symlink(aside[0]), "UserDefault.xml");
    store->setIntegerForKey("a", 1);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(restart()->getIntegerForKey("a"), 1);
}

}  // namespace
