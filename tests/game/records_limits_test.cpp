// Counts at the edges of an int (edited records, or a very long life of the game): the goal, the select
// badges and the play counts of a death stay sensible and never wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameMode.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Process.h"

namespace {

class RecordsLimitsTest : public testing_support::GameFixture {
protected:
    // Compares whole lines, so "achievement : 1" does not match a line for achievement 10.
    bool logged(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(RecordsLimitsTest, TheGoalIsNeverBelowThirtyAndNeverWraps) {
    // The goal is 30 points for each level, and the level is the clear count plus one. For
    // 71582787 that is 71582788 * 30 = 2147483640, which still fits; one clear more gives
    // 2147483670, above the largest int, so the goal stops there. Negative counts are treated like
    // none, and INT_MAX must not overflow at the plus one.
    const struct {
        int clears;
        int goal;
    } cases[] = {
        {0, 30},
        {71582787, 2147483640},  // the last level whose goal is a whole multiple of 30
        {71582788, INT_MAX},
        {71582789, INT_MAX},
        {INT_MAX - 1, INT_MAX},
        {INT_MAX, INT_MAX},
        {-1, 30},
        {-5, 30},
        {INT_MIN, 30},
    };
    // Challenge mode reads as on when nothing is stored, so it is switched off explicitly.
    PrivateUserDefault::setIsChallengeMode(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clears);
        // Stored before the scene is created, as the goal is checked right after creation.
        PrivateUserDefault::setClearCount(1, c.clears);
        GameScene* scene = GameScene::create(kGameModeNormal, 1, false);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->getGoal(), c.goal);
        // The limit applies to the computed goal only; the odd record itself is not repaired.
        EXPECT_EQ(PrivateUserDefault::getClearCount(1), c.clears) << "the stored value stays";
    }
}

// The wrapped goal of 71 582 789 clears was negative: stage 1 "cleared" at 0 points.
TEST_F(RecordsLimitsTest, AStageWithAHugeClearCountIsNotClearedAtZeroPoints) {
    // Each count would give a goal of zero or less in wrapping 32-bit arithmetic: 71582790 * 30
    // becomes -2147483596, INT_MAX plus one times 30 becomes 0, and -2 gives -30. A score of 0
    // would reach all of them.
    for (const int clears : {71582789, INT_MAX, -2}) {
        SCOPED_TRACE(clears);
        PrivateUserDefault::setIsChallengeMode(false);
        // Set back in each round, so a stage unlocked by one count cannot hide behind the next.
        PrivateUserDefault::setUnlockedStage(1);
        PrivateUserDefault::setClearCount(1, clears);
        runScene(GameScene::createScene(kGameModeNormal, 1, false));
        auto* scene = dynamic_cast<GameScene*>(findByTags({2}));
        ASSERT_NE(scene, nullptr);
        scene->startGame();
        // No points are added, so the running game gets its updates with a score of 0.
        step(40);
        EXPECT_FALSE(scene->getIsSuccess());
        EXPECT_FALSE(logged("achievement : 1"));
        EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 1);
    }
}

// The badge shows the clear count plus one: 1 gives Lv2, INT_MAX - 1 gives the largest int, and
// INT_MAX stays at that number. A negative count gives no badge at all.
TEST_F(RecordsLimitsTest, TheSelectBadgeShowsTheNextLevelWithoutWrapping) {
    const struct {
        int clears;
        const char* badge;  // null: no badge
    } cases[] = {{1, "Lv2"}, {INT_MAX - 1, "Lv2147483647"}, {INT_MAX, "Lv2147483647"}, {-3, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clears);
        PrivateUserDefault::setUnlockedStage(3);
        PrivateUserDefault::setClearCount(2, c.clears);
        runScene(SelectScene::createScene(kGameModeNormal));
        // The path ends at the item of stage 2, the stage whose clear count was set above.
        auto* item = dynamic_cast<engine::MenuItemSprite*>(findByTags({1, 2, 2}));
        ASSERT_NE(item, nullptr);
        engine::Node* normal = item->getNormalImage();
        ASSERT_NE(normal, nullptr);
        // A stage without a badge has no child on its picture, so this case must leave before the
        // lookups below.
        if (!c.badge) {
            EXPECT_TRUE(normal->getChildren().empty());
            continue;
        }
        ASSERT_EQ(normal->getChildren().size(), 1u);
        engine::Node* badge = normal->getChildren()[0];
        ASSERT_EQ(badge->getChildren().size(), 1u);
        auto* label = dynamic_cast<engine::Label*>(badge->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.badge);
    }
}

TEST_F(RecordsLimitsTest, PlayCountsOfADeathStopAtTheLargestInt) {
    // Each row holds the two counts before and after one death. They are limited separately: with
    // 4 and INT_MAX the first still rises to 5 while the second stays. Negative counts are not
    // lifted to zero but go up by one, from -3 to -2.
    const struct {
        int plays;
        int total;
        int playsAfter;
        int totalAfter;
    } cases[] = {{INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                 {INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX},
                 {4, INT_MAX, 5, INT_MAX},
                 {-3, -10, -2, -9}};
    PrivateUserDefault::setIsChallengeMode(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plays);
        PrivateUserDefault::setPlayCount(1, c.plays);
        PrivateUserDefault::setTotalPlayCount(c.total);
        runScene(GameScene::createScene(kGameModeNormal, 1, false));
        auto* scene = dynamic_cast<GameScene*>(findByTags({2}));
        ASSERT_NE(scene, nullptr);
        scene->startGame();
        scene->endGame(false, false);
        step(40);  // the ending, and the records with it, half a second later
        // The counts are read only once the ending is there; before that they would still be the
        // old ones.
        ASSERT_NE(scene->getChildByTag(GameScene::kTagEnding), nullptr);
        EXPECT_EQ(PrivateUserDefault::getPlayCount(1), c.playsAfter);
        EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), c.totalAfter);
    }
}

// A kill between two flushes would leave the stage's count and the total apart for good: every version of
// the file that a death writes holds both or neither.
TEST_F(RecordsLimitsTest, ADeathWritesTheStageCountAndTheTotalInOneFlush) {
    PrivateUserDefault::setIsChallengeMode(false);
    PrivateUserDefault::setPlayCount(1, 3);
    PrivateUserDefault::setTotalPlayCount(10);
    std::vector<std::string> files;
    // Installed after the starting values are written, so the list holds only versions of the file
    // made from here on.
    engine::UserDefault::setAfterFlush(
        [&] { files.push_back(testing_support::readTextFile(recordsFile())); });
    runScene(GameScene::createScene(kGameModeNormal, 1, false));
    auto* scene = dynamic_cast<GameScene*>(findByTags({2}));
    ASSERT_NE(scene, nullptr);
    scene->startGame();
    scene->endGame(false, false);
    step(40);
    ASSERT_NE(scene->getChildByTag(GameScene::kTagEnding), nullptr);
    // The hook refers to the local vector, so it is removed before that vector goes away.
    engine::UserDefault::setAfterFlush(nullptr);

    // The sign is optional, so a wrapped negative number would still be matched and show up in the
    // difference. The quotes around the key keep stage 10 from matching.
    const std::regex plays(R"(key="Quillora_PlayCount_1" type="int">(-?\d+)<)");
    const std::regex total(R"(key="Quillora_TotalPlayCount" type="int">(-?\d+)<)");
    // With no captured file the loop below would pass without checking anything.
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        std::smatch p, t;
        ASSERT_TRUE(std::regex_search(file, p, plays)) << file;
        ASSERT_TRUE(std::regex_search(file, t, total)) << file;
        // The counts start 7 apart, 10 and 3, and end 7 apart, 11 and 4. A file written between
        // the two updates would show 8 or 6.
        EXPECT_EQ(std::stoi(t[1]) - std::stoi(p[1]), 7) << file;
    }
    // A constant difference would also hold if neither count moved, so the final values are
    // checked too.
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 4);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 11);
}

// A clear adds to the clear counts and the total score; records at the largest int stay there.
TEST_F(RecordsLimitsTest, AClearStopsTheClearCountsAndTheTotalScoreAtTheLargestInt) {
    PrivateUserDefault::setIsChallengeMode(false);
    PrivateUserDefault::setClearCount(1, INT_MAX);
    PrivateUserDefault::setTotalClearCount(INT_MAX);
    // Only one point of room is left, and the two addScore calls below bring the total up to the
    // limit or beyond it.
    PrivateUserDefault::setTotalScore(INT_MAX - 1);
    runScene(GameScene::createScene(kGameModeNormal, 1, false));
    auto* scene = dynamic_cast<GameScene*>(findByTags({2}));
    ASSERT_NE(scene, nullptr);
    scene->startGame();
    scene->addScore();
    scene->addScore();
    // A true first argument ends the run as a clear, where the death tests pass false.
    scene->endGame(true, false);
    step(40);
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), INT_MAX);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), INT_MAX);
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), INT_MAX);
}

}  // namespace
