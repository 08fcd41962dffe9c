/*
 * Runs EndingLayer in a test scene and checks its layout, buttons, icon ads, follow-up prompt and
 * share text. A test passes stage, score, success and status to the layer, steps frames so that
 * the prompt decision or a screen change can happen, taps menu items, and then reads the node
 * tree, the host's call lines, the log or the recorded audio. The prompt is decided on a step
 * after the layer enters and may consume a random value, so the seed must be set before that step.
 * The share text tests need no scene, only a language override.
 */
#include "Game/Layers/EndingLayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/TitleScene.h"
#include "engine/AudioEngine.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "tests/game/OverlayTestScene.h"

namespace {

// Tag of the ending layer in the test scene; the lookups for its menu and prompt start from it.
constexpr int kTag = 15;
// Past the 0.3 s fade to the next screen.
constexpr int kFadeFrames = 40;

// Gives an empty string for an item that is not a sprite item, so a wrong item shows up as a
// mismatch in the comparison instead of a crash.
std::string itemFrame(const engine::Node* item) {
    auto* sprite = dynamic_cast<const engine::MenuItemSprite*>(item);
    return sprite ? overlay_test::frameName(sprite->getNormalImage()) : std::string();
}

class EndingLayerTest : public overlay_test::OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // A host with a rectangle ad, as on a phone: the prompts are offered only there.
        host_.setCanAdRectSplashShow(true);
    }
    EndingLayer* showEnding(int stage, int score, bool success, int status) {
        return show(EndingLayer::create(kGameModeNormal, stage, score, success, status), kTag);
    }
    // Searches the tree anew on each call, so the answer follows nodes that were added or removed
    // in between.
    engine::Node* menu() const { return findByTags({kTag, EndingLayer::kTagMenu}); }
    SplashLayer* prompt() const {
        // Null both when nothing has the tag and when the node is of another type; the tests read
        // null as "no prompt".
        return dynamic_cast<SplashLayer*>(findByTags({kTag, EndingLayer::kTagSplash}));
    }
    // Finds a node by a single tag; after a fade the tests use 1 for the title and 2 for the game.
    engine::Node* runningContent(int tag) const { return findByTags({tag}); }
};

// --- layout ---

struct LayoutCase {
    const char* name;
    // 10 is the last stage; clearing it has its own picture and button set.
    int stage;
    bool success;
    const char* result;
    std::vector<std::string> items;  // left to right
};

class EndingLayoutTest : public EndingLayerTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(EndingLayoutTest, ShowsTheResultAndItsButtons) {
    const LayoutCase& c = GetParam();
    EndingLayer* ending = showEnding(c.stage, 12, c.success, 0);
    ASSERT_NE(ending, nullptr);
    // The flag follows the stage alone: the failed stage 10 case expects true as well, although it
    // shows the game over picture.
    EXPECT_EQ(ending->getIsAllClear(), c.stage == 10);
    for (int tag : {1, 2, 3}) {
        ASSERT_NE(ending->getChildByTag(tag), nullptr) << tag;
        // Draw order equals the tag, so child 3 lies above 2 and 2 above 1.
        EXPECT_EQ(ending->getChildByTag(tag)->getLocalZOrder(), tag);
    }
    engine::Node* result = ending->getChildByTag(EndingLayer::kTagResult);
    EXPECT_EQ(overlay_test::frameName(result), c.result);
    const float h = result->getBoundingBox().size.height;
    EXPECT_FLOAT_EQ(result->getPositionX(), 160.f);
    // The offset scales with the picture: one 100 high would sit at y = 240 - 65 = 175.
    EXPECT_FLOAT_EQ(result->getPositionY(), 240.f - h * 0.65f);

    engine::Node* items = menu();
    ASSERT_NE(items, nullptr);
    std::vector<std::string> frames;
    for (engine::Node* item : items->getChildren()) {
        frames.push_back(itemFrame(item));
        EXPECT_FLOAT_EQ(item->getScale(), 0.75f);
    }
    EXPECT_EQ(frames, c.items);
    // The cleared last stage has a single button and so no gap to measure.
    if (frames.size() == 2) {
        const engine::Rect left = items->getChildren()[0]->getBoundingBox();
        const engine::Rect right = items->getChildren()[1]->getBoundingBox();
        // The gap runs from edge to edge of the bounding boxes, which already include the 0.75
        // scale.
        EXPECT_NEAR(right.getMinX() - left.getMaxX(), 15.f, 1e-3f);
    }
    // Below the result by three quarters of a (scaled) button's height.
    engine::Sprite* retry = engine::Sprite::createWithSpriteFrameName("ending_btn_1_jp.png");
    ASSERT_NE(retry, nullptr);
    // Measured on a fresh sprite, as the cleared last stage has no retry button in its menu. The
    // factor 0.75 applies twice, once as scale and once as distance: a picture 40 high counts as
    // 30 and puts the menu 22.5 below the result's lower edge.
    const float retryHeight = retry->getContentSize().height * 0.75f;
    EXPECT_FLOAT_EQ(items->getPositionX(), 160.f);
    EXPECT_FLOAT_EQ(items->getPositionY(), result->getBoundingBox().getMinY() - retryHeight * 0.75f);
}

// ending_btn_2 leads to the title and ending_btn_1 plays on. Only a cleared stage 10 loses the
// second one, as no stage follows; a failed stage 10 can still be replayed.
INSTANTIATE_TEST_SUITE_P(
    Results, EndingLayoutTest,
    ::testing::Values(
        LayoutCase{
            "Failed", 3, false, "main_gameover_jp.png", {"ending_btn_2_jp.png", "ending_btn_1_jp.png"}},
        LayoutCase{"FailedLastStage",
                   10,
                   false,
                   "main_gameover_jp.png",
                   {"ending_btn_2_jp.png", "ending_btn_1_jp.png"}},
        LayoutCase{"Cleared", 9, true, "main_clear_jp.png", {"ending_btn_2_jp.png", "ending_btn_1_jp.png"}},
        LayoutCase{"ClearedLastStage", 10, true, "main_all_jp.png", {"ending_btn_2_jp.png"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- buttons ---

struct RetryCase {
    const char* name;
    int stage;
    bool success;
    // Stage expected in the new game scene: stage + 1 after a clear, the same stage after a
    // failure.
    int next;
};

class EndingRetryTest : public EndingLayerTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(EndingRetryTest, RetryStartsTheSameStageOrTheNextAfterAClear) {
    const RetryCase& c = GetParam();
    showEnding(c.stage, 5, c.success, 0);
    ASSERT_NE(menu(), nullptr);
    // Index 1 is the right-hand button, so a case here must be one that shows both buttons; a
    // cleared stage 10 would not.
    tap(itemCenter(menu(), 1));
    ASSERT_FALSE(engine::AudioEngine::recordedCalls().empty());
    // Checked before stepping, while the tap sound is still the latest recorded call.
    EXPECT_NE(engine::AudioEngine::recordedCalls().back().find("btn_tap.mp3"), std::string::npos);
    step(kFadeFrames);
    auto* game = dynamic_cast<GameScene*>(runningContent(2));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStageId(), c.next);
}

INSTANTIATE_TEST_SUITE_P(Stages, EndingRetryTest,
                         ::testing::Values(RetryCase{"FailedStageThree", 3, false, 3},
                                           RetryCase{"ClearedStageOne", 1, true, 2},
                                           RetryCase{"ClearedStageNine", 9, true, 10},
                                           RetryCase{"FailedLastStage", 10, false, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndingLayerTest, TitleGoesBackToTheTitleScreen) {
    // Clearing stage 10 leaves the title button alone in the menu, at index 0.
    showEnding(10, 40, true, 1);
    ASSERT_NE(menu(), nullptr);
    ASSERT_EQ(menu()->getChildren().size(), 1u);
    tap(itemCenter(menu(), 0));
    step(kFadeFrames);
    EXPECT_NE(dynamic_cast<TitleScene*>(runningContent(1)), nullptr);
}

struct MissingButtonCase {
    const char* name;
    // Sprite frame taken out of the cache, which makes the layer build its menu without that
    // button.
    const char* missing;
    bool toTitle;  // the button left over goes to the title, else it replays the stage
};

class EndingMissingButtonTest : public EndingLayerTest,
                                public ::testing::WithParamInterface<MissingButtonCase> {};

TEST_P(EndingMissingButtonTest, TheOtherButtonStillLeadsAway) {
    const MissingButtonCase& c = GetParam();
    // Must happen before the layer is created, because the buttons are built from the cached
    // frames.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(c.missing);
    EndingLayer* ending = showEnding(3, 5, false, 0);
    ASSERT_NE(ending, nullptr);
    ASSERT_NE(menu(), nullptr);
    ASSERT_EQ(menu()->getChildren().size(), 1u);
    const engine::Node* result = ending->getChildByTag(EndingLayer::kTagResult);
    ASSERT_NE(result, nullptr);
    // The distance below the result comes from whichever button is left, so the menu keeps its
    // place without the retry picture.
    EXPECT_FLOAT_EQ(
        menu()->getPositionY(),
        result->getBoundingBox().getMinY() - menu()->getChildren()[0]->getBoundingBox().size.height * 0.75f);
    tap(itemCenter(menu(), 0));
    step(kFadeFrames);
    if (c.toTitle) {
        EXPECT_NE(dynamic_cast<TitleScene*>(runningContent(1)), nullptr);
    } else {
        auto* game = dynamic_cast<GameScene*>(runningContent(2));
        ASSERT_NE(game, nullptr);
        // The run was a failure, so playing on means stage 3 again.
        EXPECT_EQ(game->getStageId(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, EndingMissingButtonTest,
                         ::testing::Values(MissingButtonCase{"NoRetry", "ending_btn_1_jp.png", true},
                                           MissingButtonCase{"NoTitle", "ending_btn_2_jp.png", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndingLayerTest, TouchesBesideTheButtonsAreSwallowed) {
    // Not success, score 0: no prompt can come up.
    showEnding(2, 0, false, 0);
    // A point away from both buttons. The scene's own touch counter must stay at 0 while the layer
    // logs the touch once, which shows that the layer took it.
    tap({10, 470});
    EXPECT_EQ(counter->oneByOne, 0);
    EXPECT_EQ(overlay_test::countOf(logLines(), "EndingLayer::onTouchBegan"), 1);
    EXPECT_NE(scene()->getChildByTag(kTag), nullptr);
}

// --- icon ads ---

TEST_F(EndingLayerTest, ShowsTheEndingIconAdWhileShownAndNoneAfter) {
    EndingLayer* ending = showEnding(2, 0, false, 0);
    // The host is asked for kind 2 while the ending is up and for kind 0 once it is gone.
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(2)"), 1);
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(0)"), 0);
    ending->removeFromParentAndCleanup(true);
    // Nothing may reach the host after the closing call, so the last line is compared.
    EXPECT_EQ(hostLines().back(), "showIconAd(0)");
}

// --- the prompt ---

// What the first random value after seeding is like; each kind passes or fails the three draws differently.
enum class Draw {
    ThirdOdd,      // r % 3 == 0, r odd
    EvenNotThird,  // r % 3 != 0, r even
    OddNotThird,   // r % 3 != 0, r odd
};

// Tries seeds from 1 upwards until the first value fits. A first value of 9 would be ThirdOdd, 8
// EvenNotThird and 7 OddNotThird. The search leaves the generator one value past the seed, so a
// caller has to seed again with the result before using it.
uint64_t seedWhere(Draw kind) {
    for (uint64_t seed = 1;; ++seed) {
        engine::setRandomSeed(seed);
        const uint32_t r = engine::random32();
        const bool third = r % 3 == 0;
        const bool even = (r & 1u) == 0;
        if ((kind == Draw::ThirdOdd && third && !even) || (kind == Draw::EvenNotThird && !third && even) ||
            (kind == Draw::OddNotThird && !third && !even))
            return seed;
    }
}

// One row of the decision table: what the layer is given, the kind of first random value it will
// meet, and the prompt and random use expected from that.
struct PromptCase {
    const char* name;
    bool success;
    int status;
    int score;
    Draw draw;
    int shownType;  // -1: no prompt
    int draws;      // random values taken
};

class EndingPromptTest : public EndingLayerTest, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(EndingPromptTest, DecidesThePromptFromTheResultAndOneRandomDraw) {
    const PromptCase& c = GetParam();
    const uint64_t seed = seedWhere(c.draw);
    engine::setRandomSeed(seed);
    std::vector<uint32_t> sequence;
    // Two values are enough, as a case takes none or one: the value that follows is then the first
    // or the second.
    for (int i = 0; i < 2; ++i)
        sequence.push_back(engine::random32());
    // Rewinds to the start, so the layer meets the same values that were just noted.
    engine::setRandomSeed(seed);

    showEnding(4, c.score, c.success, c.status);
    step();
    // Taken right after the step to see how far the layer moved the generator: equal to
    // sequence[0] if it drew nothing, to sequence[1] if it drew once.
    const uint32_t nextDraw = engine::random32();
    EXPECT_EQ(nextDraw, sequence[static_cast<size_t>(c.draws)]) << "random values taken";

    SplashLayer* splash = prompt();
    const std::vector<std::string> log = logLines();
    if (c.shownType < 0) {
        EXPECT_EQ(splash, nullptr);
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
            // rfind from position 0 tests for a prefix. A refusal is logged too, and the type at
            // the end of that line is left open.
            return l.rfind("needSplash: 0, type: ", 0) == 0;
        }));
        return;
    }
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getLocalZOrder(), EndingLayer::kTagSplash);
    EXPECT_EQ(splash->getType(), c.shownType);
    EXPECT_EQ(overlay_test::countOf(log, "needSplash: 1, type: " + std::to_string(c.shownType)), 1);
}

// A clear shares (type 0) without drawing, whatever the status. After a failure, status 0 needs a
// point and r % 3 == 0, status 1 an even r, status 2 r % 3 == 0 for the ranking (type 2), and
// status 3 asks for the review (type 1) without drawing. The draw kinds keep the two rules apart:
// an odd multiple of 3 must fail status 1, and an even non-multiple must fail statuses 0 and 2.
INSTANTIATE_TEST_SUITE_P(
    Statuses, EndingPromptTest,
    ::testing::Values(PromptCase{"ClearedAlwaysShares", true, 0, 0, Draw::OddNotThird, 0, 0},
                      PromptCase{"ClearedSharesWhateverTheStatus", true, 2, 3, Draw::OddNotThird, 0, 0},
                      PromptCase{"NoPointNeverDraws", false, 0, 0, Draw::ThirdOdd, -1, 0},
                      PromptCase{"PlainRunSharesOnAThird", false, 0, 1, Draw::ThirdOdd, 0, 1},
                      PromptCase{"PlainRunOtherwiseNot", false, 0, 1, Draw::EvenNotThird, -1, 1},
                      PromptCase{"GoodRunSharesOnEven", false, 1, 7, Draw::EvenNotThird, 0, 1},
                      PromptCase{"GoodRunNotOnOdd", false, 1, 7, Draw::ThirdOdd, -1, 1},
                      PromptCase{"PoorRunRankingOnAThird", false, 2, 2, Draw::ThirdOdd, 2, 1},
                      PromptCase{"PoorRunOtherwiseNot", false, 2, 2, Draw::EvenNotThird, -1, 1},
                      PromptCase{"ReviewAlwaysAsked", false, 3, 0, Draw::OddNotThird, 1, 0},
                      PromptCase{"UnknownStatusNever", false, 5, 9, Draw::ThirdOdd, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndingLayerTest, DecidesOnTheNextStepNotWhenItEnters) {
    EndingLayer* ending = EndingLayer::create(kGameModeNormal, 1, 30, true, 1);
    ASSERT_NE(ending, nullptr);
    // Added directly and not stepped, so the checks below see the moment after entering. The
    // cleared run is sure to bring a prompt later.
    scene()->addChild(ending, kTag, kTag);
    EXPECT_EQ(prompt(), nullptr);
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("needSplash"), std::string::npos) << line;
    step(2);
    EXPECT_NE(prompt(), nullptr);
}

TEST_F(EndingLayerTest, NoPromptWhenTheHostCannotShowTheRectangle) {
    host_.setCanAdRectSplashShow(false);
    showEnding(1, 30, true, 1);
    step(5);
    EXPECT_EQ(prompt(), nullptr);
    // Asked once although five steps ran: the decision is not repeated on every frame.
    EXPECT_EQ(overlay_test::countOf(hostLines(), "getCanAdRectSplashShow()"), 1);
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(4)"), 0);
    // Without the rectangle the decision is not even logged, unlike a refusal by score, status or
    // draw, which logs needSplash: 0.
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("needSplash"), std::string::npos) << line;
}

TEST_F(EndingLayerTest, ClosingAnOpenPromptRestoresTheEndingIconAd) {
    // A cleared run always prompts, so no seed is needed.
    EndingLayer* ending = showEnding(1, 30, true, 1);
    step();
    ASSERT_NE(prompt(), nullptr);
    ending->closeSplashLayer();
    // The prompt is gone as soon as the call returns, with no step in between.
    EXPECT_EQ(prompt(), nullptr);
    const std::vector<std::string> lines = hostLines();
    ASSERT_GE(lines.size(), 2u);
    // 4 is the icon ad kind requested with the prompt; closing goes straight back to the ending's
    // own kind 2.
    EXPECT_EQ(lines[lines.size() - 2], "showIconAd(4)");
    EXPECT_EQ(lines.back(), "showIconAd(2)");
    // The ending itself stays.
    EXPECT_EQ(scene()->getChildByTag(kTag), ending);
}

TEST_F(EndingLayerTest, ClosingWithoutAPromptDoesNothing) {
    // Failed with status 0 and no points, which rules out a prompt without a draw.
    EndingLayer* ending = showEnding(1, 0, false, 0);
    step();
    const size_t before = hostLines().size();
    ending->closeSplashLayer();
    // In particular the icon ad must not be requested a second time.
    EXPECT_EQ(hostLines().size(), before);
    EXPECT_EQ(scene()->getChildByTag(kTag), ending);
}

// --- what the prompt's yes does ---

TEST_F(EndingLayerTest, ReviewYesRestoresTheIconAdBeforeOpeningTheReview) {
    // Status 3 asks for the review even after a failure, and without a random draw.
    showEnding(4, 3, false, 3);
    step();
    ASSERT_NE(prompt(), nullptr);
    // Item 0 of the prompt's menu is the yes button.
    tap(itemCenter(prompt()->getChildByTag(SplashLayer::kTagMenu), 0));
    const std::vector<std::string> lines = hostLines();
    ASSERT_GE(lines.size(), 2u);
    // The order matters here: the prompt closes and the ending's ad returns before the review call
    // goes out.
    EXPECT_EQ(lines[lines.size() - 2], "showIconAd(2)");
    EXPECT_EQ(lines.back(), "launchReview()");
    EXPECT_EQ(prompt(), nullptr);
}

TEST_F(EndingLayerTest, RankingYesOpensTheStagesLeaderboard) {
    // Find a seed whose draw asks for the ranking.
    engine::setRandomSeed(seedWhere(Draw::ThirdOdd));
    // Status 2 prompts only when r % 3 == 0, which the seed above guarantees. Stage 6 then turns
    // up as the leaderboard argument.
    showEnding(6, 2, false, 2);
    step();
    ASSERT_NE(prompt(), nullptr);
    tap(itemCenter(prompt()->getChildByTag(SplashLayer::kTagMenu), 0));
    EXPECT_EQ(hostLines().back(), "showLeaderBoard(6)");
}

TEST_F(EndingLayerTest, ShareYesSendsTheResultWithTheStoreLink) {
    // The share text depends on the platform, so the override has to be in place before yes is
    // tapped.
    ASSERT_TRUE(engine::Device::setPlatformOverride("android"));
    showEnding(3, 30, true, 1);
    step();
    ASSERT_NE(prompt(), nullptr);
    tap(itemCenter(prompt()->getChildByTag(SplashLayer::kTagMenu), 0));
    // Only the handover is checked here; the wording has its own tests below.
    const std::string text = EndingLayer::shareText(engine::kPlatformAndroid, 3, 30);
    EXPECT_EQ(hostLines().back(), "launchTwitter(\"" + text + "\")");
}

struct ShareCase {
    int platform;
    std::string expected;
};

TEST(EndingShareText, FollowsThePlatform) {
    // The override is global to the process, so it is cleared again at the end of the test.
    ASSERT_TRUE(engine::Device::setLanguageOverride("ja"));
    const ShareCase cases[] = {
        {engine::kPlatformAndroid,
         std::string("Android アプリゲーム「ピルネト」 ステージ3でスコア30突破！！ #ピルネト ") +
             QUILLORA_STORE_URL_ANDROID},
        {engine::kPlatformIPhone,
         std::string("iPhone アプリゲーム「ピルネト」 ステージ7でスコア120突破！！ #ピルネト ") +
             QUILLORA_STORE_URL_IOS},
        {engine::kPlatformIPad,
         std::string("iPhone アプリゲーム「ピルネト」 ステージ7でスコア120突破！！ #ピルネト ") +
             QUILLORA_STORE_URL_IOS},
        {engine::kPlatformLinux, ""},
        {engine::kPlatformWindows, ""},
    };
    for (const ShareCase& c : cases) {
        // Stage and score are not part of the table: Android is asked with 3 and 30, the others
        // with 7 and 120, matching the numbers in the expected texts. iPad shares the iPhone
        // wording and store link, and desktop platforms get an empty text.
        const bool android = c.platform == engine::kPlatformAndroid;
        EXPECT_EQ(EndingLayer::shareText(c.platform, android ? 3 : 7, android ? 30 : 120), c.expected)
            << c.platform;
    }
    engine::Device::clearOverrides();
}

TEST(EndingShareText, IsEnglishForAnEnglishPlayer) {
    ASSERT_TRUE(engine::Device::setLanguageOverride("en"));
    EXPECT_EQ(EndingLayer::shareText(engine::kPlatformAndroid, 3, 30),
              std::string("Android game \"Quillora\": stage 3, past 30 points!! #Quillora ") +
                  QUILLORA_STORE_URL_ANDROID);
    EXPECT_EQ(EndingLayer::shareText(engine::kPlatformIPad, 7, 120),
              std::string("iPhone game \"Quillora\": stage 7, past 120 points!! #Quillora ") +
                  QUILLORA_STORE_URL_IOS);
    // The empty text for other platforms holds in English as well.
    EXPECT_EQ(EndingLayer::shareText(engine::kPlatformLinux, 7, 120), "");
    engine::Device::clearOverrides();
}

TEST_F(EndingLayerTest, ShareOnAnotherPlatformStillHandsOnAnEmptyText) {
    // No platform override here, so the expected empty text relies on the tests running on a
    // system that has no share text. The share call still goes out.
    showEnding(3, 30, true, 1);
    step();
    ASSERT_NE(prompt(), nullptr);
    tap(itemCenter(prompt()->getChildByTag(SplashLayer::kTagMenu), 0));
    EXPECT_EQ(hostLines().back(), "launchTwitter(\"\")");
}

}  // namespace
