// The file steps of the store made to fail one by one through its fault seam: a flush that cannot finish
// keeps the old file, a file that cannot be read is never written over, and the steps that make a flush
// durable are all there, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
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
using Step = UserDefault::IoStep;

using testing_support::readTextFile;
using testing_support::writeTextFile;

// The switch has no default, so a compiler that warns about unhandled enumerators can point here
// when a step is added. A value outside the listed steps falls through to "?".
const char* nameOf(Step step) {
    switch (step) {
        case Step::Open:
            return "open";
        case Step::Read:
            return "read";
        case Step::CreateTemp:
            return "create";
        case Step::Write:
            return "write";
        case Step::Sync:
            return "sync";
        case Step::Close:
            return "close";
        case Step::Rename:
            return "rename";
        case Step::OpenFolder:
            return "open folder";
        case Step::SyncFolder:
            return "sync folder";
    }
    return "?";
}

// One call of the fault hook. The path is kept as a copy, because the hook only gets a reference
// that need not outlive the call.
struct Call {
    Step step;
    std::string path;
};

class UserDefaultFaultsTest : public testing_support::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        restart();
    }

    // Records every step; `failing` fails with `error` each time it comes.
    void watch(Step failing, int error) {
        // Only steps after this point count, so a test can call watch again between two flushes
        // and look at the second alone.
        calls_.clear();
        // The lambda holds `this`, so the hook has to be replaced or removed before the fixture is
        // gone.
        UserDefault::setIoHook([this, failing, error](Step step, const std::string& path) {
            calls_.push_back({step, path});
            // A value other than 0 is taken as the errno of the step, and its text turns up in the
            // log; 0 lets the step go ahead.
            return step == failing ? error : 0;
        });
    }
    // Fails nothing: the cast value stands for no listed step, and with an error of 0 even a match
    // would let the step through.
    void watchOnly() { watch(static_cast<Step>(-1), 0); }
    std::vector<std::string> stepNames() const {
        std::vector<std::string> names;
        for (const Call& call : calls_)
            names.push_back(nameOf(call.step));
        return names;
    }
    // The lock file is left out because it is there whenever a store is loaded. The names are
    // sorted because a directory iterator promises no order.
    std::vector<std::string> filesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_.path())) {
            if (entry.path().filename() != "UserDefault.xml.lock")
                names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::vector<Call> calls_;
};

// Without the sync the new file may be empty after a power loss; without the rename it is never in place;
// without the folder's sync the rename itself may be lost.
TEST_F(UserDefaultFaultsTest, AFlushWritesAsideSyncsRenamesAndSyncsTheFolder) {
    store()->setIntegerForKey("a", 1);
    // The hook goes in after the record is set, so steps taken by the store's first load do not
    // get into the list.
    watchOnly();
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(stepNames(), (std::vector<std::string>{"create", "write", "sync", "close", "rename",
                                                     "open folder", "sync folder"}));
    ASSERT_EQ(calls_.size(), 7u);
    const std::string temp = calls_[0].path;
    // rfind with position 0 can only match at the start, so this is a prefix test; the rest of the
    // temporary's name is left open.
    EXPECT_EQ(temp.rfind(path_ + ".tmp-", 0), 0u) << temp;
    // Write, sync and close must name the very file that was created. The rename then reports its
    // target, not its source, and the last two steps report the folder.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(calls_[i].path, temp) << nameOf(calls_[i].step);
    EXPECT_EQ(calls_[4].path, path_);
    EXPECT_EQ(calls_[5].path, dir_.path());
    EXPECT_EQ(calls_[6].path, dir_.path());
}

TEST_F(UserDefaultFaultsTest, AFlushThatFailsAtAnyStepKeepsTheOldFile) {
    // The texts are the C library's own words for each errno, so they hold for the library used on
    // Linux and may differ elsewhere.
    const struct {
        Step step;
        int error;
        const char* log;
    } cases[] = {
        {Step::CreateTemp, EACCES, "(create: Permission denied)"},
        {Step::CreateTemp, EROFS, "(create: Read-only file system)"},
        {Step::Write, ENOSPC, "(write: No space left on device)"},
        {Step::Write, EIO, "(write: Input/output error)"},
        {Step::Sync, EIO, "(sync: Input/output error)"},
        {Step::Sync, ENOSPC, "(sync: No space left on device)"},
        {Step::Close, EIO, "(close: Input/output error)"},
        {Step::Rename, EIO, "(rename: Input/output error)"},
        {Step::Rename, EXDEV, "(rename: Invalid cross-device link)"},
    };
    // Runs on through the cases, so each one writes numbers the file has not held before. In the
    // first case 1 is flushed and 2 is refused: memory says 2, a restart says 1, and the next case
    // begins by flushing 2.
    int value = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.step)) + " " + c.log);
        // The fault of the case before must be gone, or this flush, which makes the "old file" to
        // compare with, would fail too.
        UserDefault::setIoHook(nullptr);
        store()->setIntegerForKey("a", ++value);
        ASSERT_TRUE(store()->flush());
        const std::string before = readTextFile(path_);

        watch(c.step, c.error);
        store()->setIntegerForKey("a", ++value);
        EXPECT_FALSE(store()->flush());
        EXPECT_EQ(readTextFile(path_), before);
        // Holds for the late steps as well, where a whole temporary already exists and has to be
        // removed.
        EXPECT_EQ(filesInFolder(), std::vector<std::string>{"UserDefault.xml"}) << "no temporary is left";
        EXPECT_NE(logText().find("UserDefault: could not write " + path_ + " " + c.log +
                                 "; the old records are kept\n"),
                  std::string::npos)
            << logText();
        EXPECT_EQ(store()->getIntegerForKey("a"), value) << "memory keeps the new record";

        UserDefault::setIoHook(nullptr);
        // A restart drops what is in memory, so this answer comes from the file: the value of the
        // flush that worked.
        EXPECT_EQ(restart()->getIntegerForKey("a"), value - 1);
        // Back to the number the store now holds, so that the next ++value is again one above it.
        value -= 1;
    }
}

// Once the rename is done the new records are in place: a folder that cannot be synced is only logged.
TEST_F(UserDefaultFaultsTest, AFolderThatCannotBeSyncedStillHasTheNewFile) {
    // Both steps come after the rename, which is why the flush returns true here and false for the
    // earlier steps.
    for (const Step step : {Step::OpenFolder, Step::SyncFolder}) {
        SCOPED_TRACE(nameOf(step));
        watch(step, EIO);
        // The stored text differs in each round, so the check after the restart cannot be met by
        // the file of the round before.
        store()->setStringForKey("step", nameOf(step));
        EXPECT_TRUE(store()->flush());
        EXPECT_NE(
            logText().find("UserDefault: could not sync the folder of " + path_ + " (Input/output error)"),
            std::string::npos)
            << logText();
        UserDefault::setIoHook(nullptr);
        EXPECT_EQ(restart()->getStringForKey("step"), nameOf(step));
    }
}

// A file that is there but cannot be opened or read may still hold the player's progress.
TEST_F(UserDefaultFaultsTest, AFileThatCannotBeReadIsKeptAsideNotWrittenOver) {
    const struct {
        Step step;
        int error;
        const char* reason;
    } cases[] = {
        {Step::Open, EACCES, "Permission denied"},
        {Step::Open, EIO, "Input/output error"},
        {Step::Read, EIO, "Input/output error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.step)) + " " + c.reason);
        // Clears away the file kept aside in the round before, so that the folder can be expected
        // to hold exactly one name below.
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            fs::remove(entry.path());
        UserDefault::setIoHook(nullptr);
        restart()->setIntegerForKey("progress", 9);
        ASSERT_TRUE(store()->flush());
        const std::string before = readTextFile(path_);

        // The fault has to be set before the new store loads, and stay until hasKey has made it
        // use the file.
        watch(c.step, c.error);
        restart();
        EXPECT_FALSE(store()->hasKey("progress"));
        UserDefault::setIoHook(nullptr);
        const std::vector<std::string> names = filesInFolder();
        // One name means the file was moved and not copied: nothing is left under the old path, so
        // a later flush has nothing to overwrite.
        ASSERT_EQ(names.size(), 1u);
        const std::string aside = dir_.file(names[0]);
        EXPECT_EQ(aside.rfind(path_ + ".corrupt-", 0), 0u) << aside;
        EXPECT_EQ(readTextFile(aside), before);
        EXPECT_NE(logText().find("UserDefault: could not read " + path_ + " (" + c.reason + "); kept it as " +
                                 aside + " and started from defaults\n"),
                  std::string::npos)
            << logText();

        store()->setIntegerForKey("progress", 1);
        EXPECT_TRUE(store()->flush());
        EXPECT_EQ(readTextFile(aside), before) << "the kept file is never touched again";
    }
}

TEST_F(UserDefaultFaultsTest, AFileThatCannotBeReadNorKeptAsideIsNeverWrittenOver) {
    store()->setIntegerForKey("progress", 9);
    ASSERT_TRUE(store()->flush());
    const std::string before = readTextFile(path_);

    // The open error makes the load fail, and the rename error then stops the file from being
    // moved aside. With both, the only copy of the progress stays under the path the store would
    // write to.
    UserDefault::setIoHook([](Step step, const std::string&) {
        return step == Step::Open ? EIO : step == Step::Rename ? EACCES : 0;
    });
    restart();
    EXPECT_FALSE(store()->hasKey("progress"));
    EXPECT_FALSE(store()->isWritable());
    EXPECT_NE(logText().find("UserDefault: could not read " + path_ +
                             " (Input/output error); could not keep it aside (Permission denied), so the "
                             "records of this run are not written\n"),
              std::string::npos)
        << logText();
    // Rename is also a step of every flush. With the hook gone, the flushes below can only fail
    // because the store itself refuses them.
    UserDefault::setIoHook(nullptr);
    // Several flushes are needed for the check below that the message is logged once.
    for (int i = 0; i < 3; ++i) {
        store()->setIntegerForKey("progress", 1);
        EXPECT_FALSE(store()->flush());
    }
    EXPECT_EQ(readTextFile(path_), before);
    const std::string notWritten = "UserDefault: the records were not written (";
    const std::string log = logText();
    EXPECT_NE(log.find(notWritten), std::string::npos) << log;
    // The first and the last match are at the same place only if there is a single one.
    EXPECT_EQ(log.find(notWritten), log.rfind(notWritten)) << "said once, not at every flush";

    // The next start that can read it finds the progress.
    EXPECT_EQ(restart()->getIntegerForKey("progress"), 9);
    // The refusal belongs to the one run that could not read the file; a new store that loads it
    // may write again.
    EXPECT_TRUE(store()->isWritable());
}

TEST_F(UserDefaultFaultsTest, ABatchWritesItsRecordsInOneFlush) {
    watchOnly();
    std::vector<std::string> flushed;
    // Takes a copy of the file after each flush that really wrote, so the size of the list counts
    // the writes.
    UserDefault::setAfterFlush([&] { flushed.push_back(readTextFile(path_)); });
    {
        const UserDefault::Batch batch;
        store()->setIntegerForKey("stage", 1);
        // Inside a batch, true means that the flush was taken up, not that anything is on disk
        // yet.
        EXPECT_TRUE(store()->flush());
        {
            const UserDefault::Batch inner;
            store()->setIntegerForKey("total", 1);
            EXPECT_TRUE(store()->flush());
        }
        EXPECT_FALSE(fs::exists(path_)) << "nothing is written before the outermost batch ends";
        EXPECT_TRUE(flushed.empty());
    }
    // A flush that gets through renames exactly once, so counting renames counts the files put in
    // place.
    EXPECT_EQ(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return c.step == Step::Rename; }), 1);
    ASSERT_EQ(flushed.size(), 1u);
    // "total" was set in the inner batch, so finding it in the only write shows that both batches
    // went out together.
    EXPECT_NE(flushed[0].find("\"total\""), std::string::npos) << flushed[0];
    UserDefault::setAfterFlush(nullptr);
    EXPECT_EQ(restart()->getIntegerForKey("stage"), 1);
    EXPECT_EQ(store()->getIntegerForKey("total"), 1);

    // A batch that asks for no flush writes nothing.
    watchOnly();
    { const UserDefault::Batch batch; }
    // watchOnly emptied the list just before, so even a temporary created and removed again would
    // show up here.
    EXPECT_TRUE(calls_.empty());
}

TEST_F(UserDefaultFaultsTest, AFlushThatFailsLateCallsNothingAfterIt) {
    int calls = 0;
    // Captures a local by reference, so it must be taken out again before the test returns.
    UserDefault::setAfterFlush([&] { ++calls; });
    store()->setIntegerForKey("a", 1);
    // The folder steps are not in this list: they come after the rename, and a flush that fails
    // there still counts as done.
    for (const Step step : {Step::Write, Step::Sync, Step::Close, Step::Rename}) {
        SCOPED_TRACE(nameOf(step));
        watch(step, EIO);
        EXPECT_FALSE(store()->flush());
    }
    EXPECT_EQ(calls, 0);
    UserDefault::setIoHook(nullptr);
    // Shows that the callback was still in place all along, so the 0 above was not due to a
    // missing one.
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(calls, 1);
    UserDefault::setAfterFlush(nullptr);
}

}  // namespace
