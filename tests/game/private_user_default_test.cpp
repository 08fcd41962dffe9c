/*
 * Checks the saved game records through their static getters and setters, with the store writing
 * to a file in a temporary directory. The store is one object for the whole process, so each
 * fixture test resets it, points it at its own file and resets it again at the end. Some tests
 * read the file's text directly to see what was flushed and when; others drop the store and load
 * the file again to see what lasts.
 */
#include "App/PrivateUserDefault.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/UserDefault.h"
#include "tests/support/Paths.h"

namespace {

class PrivateUserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override { pointStoreAt(dir_.file("UserDefault.xml")); }
    // Leaves no store behind that still points into the temporary directory, which is removed with
    // the fixture.
    void TearDown() override { engine::UserDefault::reset(); }

    // The reset must come first: it drops the old object with its values, and getInstance then
    // makes a new one that takes the path.
    static void pointStoreAt(const std::string& path) {
        engine::UserDefault::reset();
        engine::UserDefault::getInstance()->setFilePath(path);
    }
    // What a restart of the program sees: a fresh store reading the same file.
    void restart() { pointStoreAt(dir_.file("UserDefault.xml")); }
    // Goes past the store and reads the disk, so values held only in memory do not show. A file
    // that does not exist yet gives an empty string.
    std::string fileText() const {
        std::ifstream in(dir_.file("UserDefault.xml"));
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    testing_support::TempDir dir_;
};

// Absent keys do not all read as zero or false: sound and challenge mode start on, and the
// unlocked stage starts at 1.
TEST_F(PrivateUserDefaultTest, FreshStoreReadsEveryDefault) {
    EXPECT_EQ(PrivateUserDefault::getUUID(), "");
    EXPECT_FALSE(PrivateUserDefault::getInitialLaunch());
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 0);
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 0);
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 1);
    EXPECT_TRUE(PrivateUserDefault::getIsChallengeMode());
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 0);
    EXPECT_FALSE(PrivateUserDefault::getIsReviewDone());
    EXPECT_FALSE(PrivateUserDefault::getIsTutorialDone());
    for (int stage = 1; stage <= 10; ++stage) {
        EXPECT_EQ(PrivateUserDefault::getBestScore(stage), 0) << stage;
        EXPECT_EQ(PrivateUserDefault::getPlayCount(stage), 0) << stage;
        EXPECT_EQ(PrivateUserDefault::getClearCount(stage), 0) << stage;
    }
}

// Key building works on its arguments alone, so this test needs neither the fixture nor a file.
TEST(PrivateUserDefaultKeys, KeysArePrefixedAndStageNumbersAreDecimal) {
    const struct {
        std::string format;
        int n;
        std::string key;
    } cases[] = {
        {"BestScore_%d", 3, "Quillora_BestScore_3"},
        {"ClearCount_%d", 10, "Quillora_ClearCount_10"},
        {"BestScore_%d", 0, "Quillora_BestScore_0"},
        {"PlayCount_%d", -1, "Quillora_PlayCount_-1"},
        {"LaunchCount", 7, "Quillora_LaunchCount"},
        {"Odd_%s_%d", 2, "Quillora_Odd_%s_2"},  // only the number is substituted
    };
    // The format is handled as text. A real printf would look for a string argument at %s, while
    // here %s stays as it is. A format without %d ignores the number, as LaunchCount with 7 shows.
    for (const auto& c : cases)
        EXPECT_EQ(PrivateUserDefault::getKeyName(c.format, c.n), c.key) << c.format;
    EXPECT_EQ(PrivateUserDefault::getKeyName("LaunchCount"), "Quillora_LaunchCount");
}

// Each setter writes its own key: set one record and check the key that landed in the file.
TEST_F(PrivateUserDefaultTest, EverySetterWritesItsKeyAndFlushes) {
    // Each case pairs a setter call with the exact key expected from it.
    const struct {
        const char* key;
        std::function<void()> set;
    } cases[] = {
        {"Quillora_personaIdentifier", [] { PrivateUserDefault::setUUID("abc"); }},
        {"Quillora_InitialLaunch", [] { PrivateUserDefault::setInitialLaunch(true); }},
        {"Quillora_LaunchCount", [] { PrivateUserDefault::setLaunchCount(4); }},
        {"Quillora_Sound", [] { PrivateUserDefault::setSound(false); }},
        {"Quillora_BestScore_2", [] { PrivateUserDefault::setBestScore(2, 9); }},
        {"Quillora_TotalScore", [] { PrivateUserDefault::setTotalScore(9); }},
        {"Quillora_UnlockedStage", [] { PrivateUserDefault::setUnlockedStage(3); }},
        {"Quillora_IsChallengeMode", [] { PrivateUserDefault::setIsChallengeMode(false); }},
        {"Quillora_PlayCount_10", [] { PrivateUserDefault::setPlayCount(10, 1); }},
        {"Quillora_TotalPlayCount", [] { PrivateUserDefault::setTotalPlayCount(1); }},
        {"Quillora_ClearCount_5", [] { PrivateUserDefault::setClearCount(5, 2); }},
        {"Quillora_TotalClearCount", [] { PrivateUserDefault::setTotalClearCount(2); }},
        {"Quillora_IsReviewDone", [] { PrivateUserDefault::setIsReviewDone(true); }},
        {"Quillora_IsTutorialDone", [] { PrivateUserDefault::setIsTutorialDone(true); }},
    };
    // The cases share one file, but each key stands in the table once, so a setter that wrote a
    // neighbour's key would leave its own missing. The closing quote in the search keeps a longer
    // key, such as one ending in 10, from passing for one ending in 1.
    for (const auto& c : cases) {
        c.set();
        // Flushed at once: the file already holds the key, before any explicit flush.
        EXPECT_NE(fileText().find(std::string("key=\"") + c.key + "\""), std::string::npos) << c.key;
    }
}

TEST_F(PrivateUserDefaultTest, ValuesSurviveARestart) {
    PrivateUserDefault::setUUID("id-42");
    PrivateUserDefault::setSound(false);
    PrivateUserDefault::setLaunchCount(12);
    PrivateUserDefault::setBestScore(10, 77);
    PrivateUserDefault::setClearCount(1, 3);
    PrivateUserDefault::setIsChallengeMode(false);
    // A float is compared exactly after the restart, so the file must hold enough digits to bring
    // back the same value; 0.1 has no exact binary form.
    PrivateUserDefault::setValue(PrivateUserDefault::getKeyName("Ratio"), 0.1f);
    restart();
    EXPECT_EQ(PrivateUserDefault::getUUID(), "id-42");
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(PrivateUserDefault::getLaunchCount(), 12);
    EXPECT_EQ(PrivateUserDefault::getBestScore(10), 77);
    // Stage 10 was written and stage 1 was not, so the two keys must not be confused.
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 0);
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 3);
    EXPECT_FALSE(PrivateUserDefault::getIsChallengeMode());
    EXPECT_EQ(PrivateUserDefault::getValue(PrivateUserDefault::getKeyName("Ratio"), 0.f), 0.1f);
}

TEST_F(PrivateUserDefaultTest, PerStageAndTotalRecordsAreSeparate) {
    PrivateUserDefault::setPlayCount(1, 5);
    // Stage numbers above 10 are accepted as well; the number only becomes part of the key.
    PrivateUserDefault::setPlayCount(11, 6);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 5);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(11), 6);
    // Setting a stage's count does not move the total. Code that counts a play has to write both.
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 0);
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 0);
}

TEST_F(PrivateUserDefaultTest, StoredValuesAreReturnedUnvalidated) {
    // Neither the setter nor the getter limits the range, so code that uses these values must
    // handle negative and extreme ones itself.
    PrivateUserDefault::setUnlockedStage(-4);
    PrivateUserDefault::setBestScore(1, 2147483647);
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), -4);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 2147483647);
}

// Each setter flushes, but inside a batch the records wait for its end and go to the file together.
TEST_F(PrivateUserDefaultTest, ABatchFlushesItsRecordsTogetherAtItsEnd) {
    // Written before the batch, so the file already has content and the comparison below is not
    // between two empty texts.
    PrivateUserDefault::setSound(false);
    const std::string before = fileText();
    {
        // The batch lasts as long as this named object. An unnamed temporary would end at its
        // semicolon, and the setters below would flush one by one.
        const PrivateUserDefault::Batch batch;
        PrivateUserDefault::setPlayCount(3, 4);
        PrivateUserDefault::setTotalPlayCount(9);
        EXPECT_EQ(PrivateUserDefault::getPlayCount(3), 4) << "reads see the new values at once";
        EXPECT_EQ(fileText(), before);
    }
    // Comes after the closing brace, because the records reach the file only when the batch ends.
    // The fresh store then proves that they were read from disk.
    restart();
    EXPECT_EQ(PrivateUserDefault::getPlayCount(3), 4);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 9);
    EXPECT_FALSE(PrivateUserDefault::getSound());
}

}  // namespace
