/*
 * Checks the record store against real files in a temporary folder: what each type reads back as,
 * what damaged or foreign files lead to, and what a failed write leaves behind. A test sets
 * records or writes XML text straight into the file, then flushes or calls restart(), so that the
 * next read has to come from disk; it judges by the getters, the file's text, the names in the
 * folder and the log. One table type serves both sides, as setRecord stores a value and
 * expectRecord compares it by its type. Tests for moved-aside files pin clock and time zone, which
 * makes the new name predictable. Limits, modes and hooks are process-wide, so they are put back
 * before the flush's outcome is checked.
 */
#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/support/Paths.h"
#include "tests/support/Process.h"
#include "tests/support/StoreFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::UserDefault;
using testing_support::TempDir;

using testing_support::readTextFile;
using testing_support::writeTextFile;

// The folder's files but the store's lock, which is there while a store is loaded.
std::vector<std::string> filesIn(const std::string& dir) {
    // A directory iterator promises no order, so the names are sorted before callers compare them
    // with a fixed list.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename() != "UserDefault.xml.lock")
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Nothing is escaped here: key, type and text go in as they are. That lets a case pass raw
// references such as "&lt;", but it also means that the caller must hand over valid XML.
std::string entryXml(const std::string& key, const std::string& type, const std::string& text) {
    return "<userDefault><entry key=\"" + key + "\" type=\"" + type + "\">" + text + "</entry></userDefault>";
}

class UserDefaultTest : public testing_support::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        restart();
    }
    void TearDown() override {
        StoreFixture::TearDown();
        // Tests here may redirect the data folder or fix the clock, and both are shared by the
        // whole process; without this the next test would inherit them.
        engine::FileUtils::reset();
        engine::Clock::useSystemTime();
    }
};

using Value = std::variant<std::string, bool, int, float>;

// Texts in the tables are spelled std::string(...), because with older variant rules a bare
// literal, being a pointer, could be stored as a bool.
struct Record {
    std::string key;
    Value value;
};

// A variant holds one alternative at a time, so one of the four pointers is set and one setter
// runs.
void setRecord(UserDefault* store, const Record& r) {
    if (auto* s = std::get_if<std::string>(&r.value))
        store->setStringForKey(r.key, *s);
    if (auto* b = std::get_if<bool>(&r.value))
        store->setBoolForKey(r.key, *b);
    if (auto* i = std::get_if<int>(&r.value))
        store->setIntegerForKey(r.key, *i);
    if (auto* f = std::get_if<float>(&r.value))
        store->setFloatForKey(r.key, *f);
}

// Each getter is given a default that differs from the expected value, so a record that is missing
// or of another type cannot pass by way of its default.
void expectRecord(UserDefault* store, const Record& r) {
    SCOPED_TRACE("key [" + r.key + "]");
    EXPECT_TRUE(store->hasKey(r.key));
    if (auto* s = std::get_if<std::string>(&r.value)) {
        EXPECT_EQ(store->getStringForKey(r.key, "default"), *s);
    }
    if (auto* b = std::get_if<bool>(&r.value)) {
        // With true expected the default is false, and the other way round.
        EXPECT_EQ(store->getBoolForKey(r.key, !*b), *b);
    }
    if (auto* i = std::get_if<int>(&r.value)) {
        // The default is 7 unless 7 is the expected value; then it is 8.
        EXPECT_EQ(store->getIntegerForKey(r.key, *i == 7 ? 8 : 7), *i);
    }
    if (auto* f = std::get_if<float>(&r.value)) {
        // Bit for bit: -0 and the smallest subnormal must come back as themselves.
        const float got = store->getFloatForKey(r.key, 12345.f);
        EXPECT_EQ(std::memcmp(&got, f, sizeof got), 0) << got << " vs " << *f;
    }
}

// The keys must stay distinct: a repeated one would replace the earlier record, and the number of
// entries in the file would no longer match the size of this table.
const std::vector<Record>& everyKindOfRecord() {
    // The texts include those that XML readers like to change: a raw "\r\n" or "\r" is read as
    // "\n", and text made only of blanks may be dropped. They come back unchanged only if the
    // store writes them in a form that survives parsing.
    static const std::vector<Record> records = {
        {"Quillora_LaunchCount", 3},
        {"int max", INT_MAX},
        {"int min", INT_MIN},
        {"zero", 0},
        {"minus one", -1},
        {"Quillora_Sound", true},
        {"Quillora_IsReviewDone", false},
        {"tenth", 0.1f},
        {"third", 1.f / 3.f},
        {"negative zero", -0.f},
        {"subnormal", std::numeric_limits<float>::denorm_min()},
        {"float max", std::numeric_limits<float>::max()},
        {"float lowest", std::numeric_limits<float>::lowest()},
        {"infinity", std::numeric_limits<float>::infinity()},
        {"minus infinity", -std::numeric_limits<float>::infinity()},
        {"Quillora_personaIdentifier", std::string("6F9619FF-8B86-D011-B42D-00C04FC964FF")},
        {"empty text", std::string()},
        {"one space", std::string(" ")},
        {"spaces", std::string("   ")},
        {"newline only", std::string("\n")},
        {"tab only", std::string("\t")},
        {"line breaks", std::string("a\r\nb\rc\nd")},
        {"around spaces", std::string("  padded  ")},
        {"markup", std::string("<entry key=\"x\">&amp;</entry> ]]> 'single' \"double\"")},
        {"japanese", std::string("日本語のテキスト、スコア")},
        {"outside the basic plane", std::string("\xF0\x9F\x8E\x89 \xF0\xA0\x80\x8B")},
        {"control characters", std::string("\x01\x02\x1f end")},
        {"key \"with\" <markup> & 'quotes'", std::string("v")},
        {"key\nwith\r\nline\tbreaks", 5},
        {"キー 日本語", std::string("値")},
        {"  spaced key  ", true},
        {"", std::string("the empty key")},
    };
    return records;
}

TEST_F(UserDefaultTest, EveryTypeSurvivesAFlushAndARestart) {
    for (const Record& r : everyKindOfRecord())
        setRecord(store(), r);
    // Checked once before the flush, so that a failure tells whether the setters and getters or
    // the way through the file lost the value.
    for (const Record& r : everyKindOfRecord())
        expectRecord(store(), r);  // in memory
    ASSERT_TRUE(store()->flush());
    restart();
    for (const Record& r : everyKindOfRecord())
        expectRecord(store(), r);  // from the file

    // The file must be well-formed XML that another reader sees the same way.
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(path_.c_str()), tinyxml2::XML_SUCCESS);
    int entries = 0;
    for (auto* e = doc.RootElement()->FirstChildElement("entry"); e; e = e->NextSiblingElement("entry"))
        ++entries;
    // An equal count shows that no record was dropped and none was written twice, which the
    // getters alone would not reveal.
    EXPECT_EQ(entries, static_cast<int>(everyKindOfRecord().size()));
}

TEST_F(UserDefaultTest, FileHasTheDocumentedShape) {
    store()->setIntegerForKey("Quillora_LaunchCount", 3);
    store()->setBoolForKey("Quillora_Sound", true);
    store()->setStringForKey("Quillora_personaIdentifier", "a&b");
    store()->setFloatForKey("Quillora_Volume", 0.5f);
    ASSERT_TRUE(store()->flush());
    // The checks look for single pieces of text, so the order of the entries and the space between
    // them are left free.
    const std::string text = readTextFile(path_);
    EXPECT_NE(text.find("<userDefault>"), std::string::npos) << text;
    EXPECT_NE(text.find("</userDefault>"), std::string::npos) << text;
    EXPECT_NE(text.find("<entry key=\"Quillora_LaunchCount\" type=\"int\">3</entry>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<entry key=\"Quillora_Sound\" type=\"bool\">true</entry>"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<entry key=\"Quillora_personaIdentifier\" type=\"string\">a&amp;b</entry>"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("<entry key=\"Quillora_Volume\" type=\"float\">0.5</entry>"), std::string::npos)
        << text;
}

TEST_F(UserDefaultTest, MissingKeysGiveTheDefaults) {
    // Without a second argument the getters fall back to the empty value of their type; the next
    // four calls show that a given default wins over it.
    EXPECT_EQ(store()->getStringForKey("nothing"), "");
    EXPECT_FALSE(store()->getBoolForKey("nothing"));
    EXPECT_EQ(store()->getIntegerForKey("nothing"), 0);
    EXPECT_EQ(store()->getFloatForKey("nothing"), 0.f);
    EXPECT_EQ(store()->getStringForKey("nothing", "fallback"), "fallback");
    EXPECT_TRUE(store()->getBoolForKey("nothing", true));
    EXPECT_EQ(store()->getIntegerForKey("nothing", 1), 1);
    EXPECT_EQ(store()->getFloatForKey("nothing", 2.5f), 2.5f);
    EXPECT_FALSE(store()->hasKey("nothing"));
    EXPECT_FALSE(fs::exists(path_)) << "reading must not create the file";
}

TEST_F(UserDefaultTest, ARecordOfAnotherTypeReadsAsAbsent) {
    store()->setIntegerForKey("count", 5);
    store()->setBoolForKey("flag", true);
    store()->setStringForKey("name", "7");
    store()->setFloatForKey("ratio", 1.f);
    // The first pass reads what the setters left in memory. It ends with a flush and a restart, so
    // the second reads the same records from the file, where the type has to come from the type
    // attribute.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after a restart");
        EXPECT_EQ(store()->getStringForKey("count", "d"), "d");
        // The default is false because an int of 5 turned into a bool would be true; the same idea
        // picks the other defaults, such as 9 where the text "7" or the float 1 could be
        // converted.
        EXPECT_FALSE(store()->getBoolForKey("count", false));
        EXPECT_EQ(store()->getFloatForKey("count", -1.f), -1.f);
        EXPECT_EQ(store()->getIntegerForKey("flag", 9), 9);
        EXPECT_EQ(store()->getIntegerForKey("name", 9), 9);
        EXPECT_EQ(store()->getIntegerForKey("ratio", 9), 9);
        EXPECT_TRUE(store()->getBoolForKey("name", true));
        // hasKey asks only whether the key is there, whatever its type.
        EXPECT_TRUE(store()->hasKey("count"));
        ASSERT_TRUE(store()->flush());
        restart();
    }
    store()->setStringForKey("count", "now text");  // a setter of another type replaces the record
    EXPECT_EQ(store()->getIntegerForKey("count", 9), 9);
    EXPECT_EQ(store()->getStringForKey("count"), "now text");
}

TEST_F(UserDefaultTest, MalformedValuesReadAsAbsent) {
    struct Case {
        const char* type;
        const char* text;
    };
    // The numbers sit just past the limits: 2147483648 is INT_MAX + 1 and -2147483649 is INT_MIN -
    // 1, while 1e999 is too large for a float. The others check that the whole text must match,
    // with no blanks around it and nothing left over.
    const Case cases[] = {
        {"int", ""},       {"int", "12abc"},      {"int", " 3"},          {"int", "3 "},
        {"int", "3.5"},    {"int", "2147483648"}, {"int", "-2147483649"}, {"int", "99999999999999999999"},
        {"int", "0x10"},   {"bool", "TRUE"},      {"bool", "1"},          {"bool", "yes"},
        {"bool", ""},      {"bool", " true"},     {"float", ""},          {"float", "abc"},
        {"float", "1.5x"}, {"float", "1e999"},    {"float", " 2"},        {"float", "1,5"},
        {"integer", "3"},  // an unknown type is no type the getters ask for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " [" + c.text + "]");
        writeTextFile(path_, entryXml("k", c.type, c.text));
        restart();
        // The entry itself is kept although its value cannot be read, so hasKey and the getters
        // disagree on purpose.
        EXPECT_TRUE(store()->hasKey("k"));
        // All the getters are asked, not just the one for the case's type, and no text in the
        // table stands for -7.
        EXPECT_EQ(store()->getIntegerForKey("k", -7), -7);
        EXPECT_EQ(store()->getFloatForKey("k", -7.f), -7.f);
        // Asked with both defaults: a getter that turned bad text into a fixed true or false would
        // fail one of the two.
        EXPECT_EQ(store()->getBoolForKey("k", true), true);
        EXPECT_EQ(store()->getBoolForKey("k", false), false);
    }
}

TEST_F(UserDefaultTest, ValuesWrittenByHandAreRead) {
    struct Case {
        const char* type;
        const char* text;
        Value expected;
    };
    // Forms that are accepted though the file need not be written that way: a plus sign, leading
    // zeros read as decimal (0042 is 42, not octal 34), a float without a point, and character
    // references, so that "&lt;&#x41;&gt;" becomes "<A>".
    const Case cases[] = {
        {"int", "-2147483648", INT_MIN},
        {"int", "+7", 7},
        {"int", "0042", 42},
        {"float", "1e-3", 1e-3f},
        {"float", "-2.5", -2.5f},
        {"float", "3", 3.f},
        {"bool", "false", false},
        {"bool", "true", true},
        {"string", "", std::string()},
        {"string", "&lt;&#x41;&gt;", std::string("<A>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " [" + c.text + "]");
        writeTextFile(path_, entryXml("k", c.type, c.text));
        restart();
        expectRecord(store(), Record{"k", c.expected});
    }
}

TEST_F(UserDefaultTest, SettersChangeMemoryAndOnlyFlushWrites) {
    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());
    const std::string before = readTextFile(path_);
    store()->setIntegerForKey("a", 2);
    store()->setStringForKey("b", "new");
    EXPECT_EQ(readTextFile(path_), before);
    EXPECT_EQ(store()->getIntegerForKey("a"), 2);
    // A restart does not flush. The 2 and the record "b" existed only in memory, so "a" falls back
    // to the 1 on disk.
    restart();
    EXPECT_EQ(store()->getIntegerForKey("a"), 1);
    EXPECT_FALSE(store()->hasKey("b"));
}

TEST_F(UserDefaultTest, RecordsAreLoadedFromTheFileOnFirstUse) {
    // Written by hand with an entry that lacks a key and an element of another name. Neither makes
    // the file count as damaged: x is still read from it.
    writeTextFile(path_,
                  "<?xml version=\"1.0\"?>\n<userDefault>\n  <entry key=\"x\" type=\"int\">11</entry>\n"
                  "  <entry type=\"int\">1</entry>\n  <other/>\n</userDefault>\n");
    restart();
    EXPECT_EQ(store()->getIntegerForKey("x"), 11);
    store()->setIntegerForKey("y", 12);
    ASSERT_TRUE(store()->flush());  // keeps x, which was never touched here
    restart();
    EXPECT_EQ(store()->getIntegerForKey("x"), 11);
    EXPECT_EQ(store()->getIntegerForKey("y"), 12);
    EXPECT_NE(logText().find("an entry without key or type, skipped"), std::string::npos) << logText();
}

TEST_F(UserDefaultTest, DeletedRecordIsGoneAfterFlush) {
    store()->setIntegerForKey("a", 1);
    store()->setIntegerForKey("b", 2);
    ASSERT_TRUE(store()->flush());
    store()->deleteValueForKey("a");
    // The deletion shows in memory at once; the flush below is what takes the entry out of the
    // file.
    EXPECT_FALSE(store()->hasKey("a"));
    ASSERT_TRUE(store()->flush());
    restart();
    EXPECT_FALSE(store()->hasKey("a"));
    EXPECT_EQ(store()->getIntegerForKey("b"), 2);
}

TEST_F(UserDefaultTest, DefaultFileLivesInTheDataFolder) {
    engine::FileUtils::getInstance()->setWritablePath(dir_.file("data"));
    // The new store gets no path from this test, so the one it reports must be built from the
    // writable path set above. The order matters: first the folder, then the new store.
    UserDefault::reset();
    EXPECT_EQ(store()->getFilePath(), dir_.file("data/UserDefault.xml"));
    store()->setIntegerForKey("Quillora_LaunchCount", 1);
    ASSERT_TRUE(store()->flush());
    EXPECT_TRUE(fs::is_regular_file(dir_.file("data/UserDefault.xml")));
}

// The moved-aside name carries the local time; with the time zone pinned it is known in advance.
class CorruptFileTest : public UserDefaultTest {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Copied, because the pointer from getenv may no longer be valid once setenv changes the
        // variable.
        oldTz_ = tz ? tz : "";
        // An unset TZ and an empty one mean different things to the C library, so the text alone
        // would not be enough to restore it.
        hadTz_ = tz != nullptr;
        setenv("TZ", "UTC0", 1);
        // Makes the C library take up the changed variable now; local time conversions need not
        // look at it again by themselves.
        tzset();
        // Set before the base set-up, which starts a store, so no store in these tests runs on the
        // real time.
        engine::Clock::setFixed(1700000000);  // 2023-11-14 22:13:20 UTC
        UserDefaultTest::SetUp();
    }
    // The base puts the clock back; the time zone follows, with a second tzset so that later tests
    // do not go on using UTC.
    void TearDown() override {
        UserDefaultTest::TearDown();
        if (hadTz_) {
            setenv("TZ", oldTz_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

    std::string oldTz_;
    bool hadTz_ = false;
};

TEST_F(CorruptFileTest, UnreadableFileIsKeptAsideAndTheStoreStartsFresh) {
    struct Case {
        const char* what;
        std::string contents;
    };
    const std::vector<Case> cases = {
        {"garbage", "\x89PNG\r\n\x1a\n not xml at all \xff\xfe"},
        {"empty file", ""},
        {"truncated before any whole entry", "<userDefault><entry key=\"a\" type=\"int\">1</ent"},
        {"wrong root", "<settings><entry key=\"a\" type=\"int\">1</entry></settings>"},
        {"declaration only", "<?xml version=\"1.0\"?>\n"},
    };
    // The fixed time written as date and time in UTC.
    const std::string aside = path_ + ".corrupt-20231114-221320";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With the clock standing still each case gets the same name. A file left from the case
        // before would push the next one to a name with a counter.
        fs::remove(aside);
        writeTextFile(path_, c.contents);
        restart();
        // The default is 42 because some of the contents hold a = 1: the entry under the wrong
        // root must not be used, and neither must the one that is cut inside its end tag.
        EXPECT_EQ(store()->getIntegerForKey("a", 42), 42);
        EXPECT_FALSE(store()->hasKey("a"));
        EXPECT_FALSE(fs::exists(path_));
        EXPECT_EQ(readTextFile(aside), c.contents);
        const std::string expectedLog = "UserDefault: could not read " + path_ + " (";
        const std::string log = logText();
        // The log may still hold the messages of earlier cases, so the search takes the last one
        // and reads on from there.
        const size_t at = log.rfind(expectedLog);
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_NE(log.find("); kept it as " + aside + " and started from defaults\n", at), std::string::npos)
            << log;

        // The damaged file has been moved out of the way, so the fresh store can write to the
        // usual path again.
        store()->setIntegerForKey("a", 1);
        ASSERT_TRUE(store()->flush());
        restart();
        EXPECT_EQ(store()->getIntegerForKey("a", 42), 1);
    }
}

// The entries in front of a cut are kept as well as the whole file.
TEST_F(CorruptFileTest, ACutOffFileIsKeptAsideAndItsWholeEntriesAreKept) {
    // The first text stops in the middle of the second entry's tag; the second has a whole entry
    // but lacks the root's end tag. Both leave exactly one entry to keep.
    const struct {
        const char* what;
        std::string contents;
    } cases[] = {
        {"truncated", "<userDefault><entry key=\"a\" type=\"int\">1</entry><entry key=\"b\" ty"},
        {"unclosed root", "<userDefault><entry key=\"a\" type=\"int\">1</entry>"},
    };
    const std::string aside = path_ + ".corrupt-20231114-221320";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(aside);
        writeTextFile(path_, c.contents);
        restart();
        // 1 comes from the entry that was saved; a store started from defaults would give 42.
        EXPECT_EQ(store()->getIntegerForKey("a", 42), 1);
        EXPECT_FALSE(store()->hasKey("b"));
        EXPECT_EQ(readTextFile(aside), c.contents);
        EXPECT_NE(
            logText().find("; kept it as " + aside + " and kept the 1 whole entry in front of the damage\n"),
            std::string::npos)
            << logText();
    }
}

TEST_F(CorruptFileTest, SecondCorruptFileInTheSameSecondGetsACounter) {
    const std::string base = path_ + ".corrupt-20231114-221320";
    // The three contents differ, so the checks below show which file got which name: the plain
    // name first, then -1, then -2, with none overwritten.
    for (const char* contents : {"first", "second", "third"}) {
        writeTextFile(path_, contents);
        restart();
        // The store loads on first use, so this call is also what makes it look at the damaged
        // file and move it aside.
        EXPECT_FALSE(store()->hasKey("x"));
    }
    EXPECT_EQ(readTextFile(base), "first");
    EXPECT_EQ(readTextFile(base + "-1"), "second");
    EXPECT_EQ(readTextFile(base + "-2"), "third");
}

TEST_F(UserDefaultTest, CorruptNameUsesTheLocalDateAndTime) {
    engine::Clock::useSystemTime();
    writeTextFile(path_, "garbage");
    restart();
    EXPECT_FALSE(store()->hasKey("x"));
    // Only the shape can be checked with the real clock: eight digits, a dash and six digits.
    // regex_match needs the whole name to fit, so a counter at the end would fail.
    const std::regex pattern(R"(UserDefault\.xml\.corrupt-\d{8}-\d{6})");
    std::vector<std::string> names = filesIn(dir_.path());
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(std::regex_match(names[0], pattern)) << names[0];
}

TEST_F(UserDefaultTest, FlushIntoAFolderThatCannotBeWrittenFailsAndLogs) {
    writeTextFile(dir_.file("plainfile"), "x");
    const std::vector<std::string> paths = {
        dir_.file("plainfile/UserDefault.xml"),  // the folder is a file
        dir_.file("no/such/folder/UserDefault.xml"),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // A fresh store for each path, so that records and state from the path before play no
        // part.
        UserDefault::reset();
        store()->setFilePath(path);
        store()->setIntegerForKey("a", 1);
        EXPECT_FALSE(store()->flush());
        // The text stops at the bracket because the reason differs between the two paths.
        EXPECT_NE(logText().find("UserDefault: could not write " + path + " ("), std::string::npos)
            << logText();
        EXPECT_EQ(store()->getIntegerForKey("a"), 1) << "memory keeps the record";
    }
}

TEST_F(UserDefaultTest, AfterFlushRunsOnlyWhenTheFileWasReplaced) {
    int calls = 0;
    std::string seen;
    // Holds references to locals, so it has to be removed before the test ends.
    UserDefault::setAfterFlush([&] {
        ++calls;
        seen = readTextFile(path_);  // the new records are in place when it runs
    });
    store()->setIntegerForKey("a", 7);
    ASSERT_TRUE(store()->flush());
    EXPECT_EQ(calls, 1);
    EXPECT_NE(seen.find("<entry key=\"a\" type=\"int\">7</entry>"), std::string::npos) << seen;

    writeTextFile(dir_.file("plainfile"), "x");
    UserDefault::reset();
    store()->setFilePath(dir_.file("plainfile/UserDefault.xml"));
    store()->setIntegerForKey("a", 8);
    EXPECT_FALSE(store()->flush());
    // The count stands still although the callback is meant to run after a flush: it depends on
    // the file having been replaced.
    EXPECT_EQ(calls, 1) << "a failed flush copies nothing";

    UserDefault::setAfterFlush(nullptr);
    UserDefault::reset();
    store()->setFilePath(path_);
    EXPECT_TRUE(store()->flush());
    EXPECT_EQ(calls, 1) << "removed";
}

TEST_F(UserDefaultTest, ReadOnlyFolderKeepsTheOldFile) {
    store()->setIntegerForKey("a", 1);
    ASSERT_TRUE(store()->flush());
    const std::string before = readTextFile(path_);
    // Without write permission on the folder no temporary can be created in it. The old file's own
    // mode is unchanged, so it stays whole because the store never writes into it directly.
    ASSERT_EQ(chmod(dir_.path().c_str(), 0500), 0);
    // Root passes the mode bits, so the fault seam refuses the new file as the system does for everyone else.
    UserDefault::setIoHook([](UserDefault::IoStep step, const std::string&) {
        return step == UserDefault::IoStep::CreateTemp && geteuid() == 0 ? EACCES : 0;
    });
    store()->setIntegerForKey("a", 2);
    // The result is only kept here and checked after the hook and the mode are back, so a failed
    // check cannot leave a folder that is hard to clean up.
    const bool flushed = store()->flush();
    UserDefault::setIoHook(nullptr);
    chmod(dir_.path().c_str(), 0700);
    EXPECT_FALSE(flushed);
    EXPECT_EQ(readTextFile(path_), before);
    EXPECT_NE(logText().find("UserDefault: could not write " + path_ + " (create: Permission denied)"),
              std::string::npos)
        << logText();
    EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"UserDefault.xml"});
}

// A write that fails half-way (the file size limit stands in for a full disk) must leave the old file whole
// and no temporary behind.
TEST_F(UserDefaultTest, WriteFailingHalfWayKeepsTheOldFileAndRemovesTheTemporary) {
    store()->setStringForKey("small", "old");
    ASSERT_TRUE(store()->flush());
    const std::string before = readTextFile(path_);

    // 64 KiB of text against the limit of 4096 bytes set below: the file can be created and begun,
    // but not finished.
    store()->setStringForKey("big", std::string(64 * 1024, 'x'));
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so a process without special rights
    // can raise the soft one again.
    small.rlim_cur = 4096;
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write returns an error that the store can handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The limit applies to every file the process writes, so nothing but the flush stands between
    // the two setrlimit calls.
    const bool flushed = store()->flush();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(flushed);
    EXPECT_EQ(readTextFile(path_), before);
    EXPECT_EQ(filesIn(dir_.path()), std::vector<std::string>{"UserDefault.xml"});
    EXPECT_NE(logText().find("UserDefault: could not write " + path_ + " (write: "), std::string::npos)
        << logText();
    // The big record lived only in memory, so after the restart the file offers the small one
    // alone.
    restart();
    EXPECT_EQ(store()->getStringForKey("small"), "old");
    EXPECT_FALSE(store()->hasKey("big"));
}

TEST_F(UserDefaultTest, TemporariesOfDeadWritersAreRemovedOnLoad) {
    // The child exists only to lend its pid. It leaves through _exit, so it runs none of the exit
    // handlers or test code it shares with the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    // Until it is waited for, an ended child still occupies its pid and would look like a live
    // process.
    waitpid(child, nullptr, 0);  // now a pid that no process has
    const std::string dead = "UserDefault.xml.tmp-" + std::to_string(child) + "-3";
    // The parent of the test process is a different process that is normally running, so its
    // temporary may still be in use and must stay.
    const std::string alive = "UserDefault.xml.tmp-" + std::to_string(getppid()) + "-1";
    // Begins like a temporary but has no pid after the dash, so it does not belong to the store.
    const std::string unrelated = "UserDefault.xml.tmp-notes";
    for (const std::string& name : {dead, alive, unrelated})
        writeTextFile(dir_.file(name), "<userDe");
    restart();
    // The first use loads the store, and that is when the folder is tidied. There is no
    // UserDefault.xml here, so the tidying does not depend on one.
    EXPECT_FALSE(store()->hasKey("x"));
    const std::vector<std::string> names = filesIn(dir_.path());
    EXPECT_EQ(std::count(names.begin(), names.end(), dead), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), alive), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), unrelated), 1);
}

}  // namespace
