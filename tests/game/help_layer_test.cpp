/*
 * Checks the help card shown before a run and after a revive: which pictures and labels it builds,
 * how they are placed, and how a touch closes it. The card takes its look from the stored
 * challenge flag, the stage's clear count and the device's language, all read when the layer is
 * created, so each test sets them first. A touch starts a short fade, and only after it does the
 * layer tell its delegate and leave the scene. Parameterised tests cover the combinations of
 * ordinary, challenge and revive runs.
 */
#include "Game/Layers/HelpLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "engine/Device.h"
#include "engine/Label.h"
#include "tests/game/OverlayTestScene.h"

namespace {

constexpr int kTag = 9;
// More than the 0.1 s closing fade.
constexpr int kFadeFrames = 10;

// Keeps the calls in order, so one comparison shows which method was called, how often, and that
// the other was not.
class RecordingDelegate : public HelpDelegate {
public:
    void startGame() override { calls.push_back("start"); }
    void reviveGame() override { calls.push_back("revive"); }
    std::vector<std::string> calls;
};

class HelpLayerTest : public overlay_test::OverlayFixture {
protected:
    // A fresh install counts as a challenge run; most cases here are ordinary ones.
    void SetUp() override {
        OverlayFixture::SetUp();
        PrivateUserDefault::setIsChallengeMode(false);
    }
    // A null delegate means the recording one here. A card that really has no delegate has to be
    // created directly.
    HelpLayer* showHelp(int stage, int goal, bool revive, HelpDelegate* delegate = nullptr) {
        return show(HelpLayer::create(delegate ? delegate : &delegate_, stage, goal, revive), kTag);
    }
    // Every child with a tag, in drawing order.
    static std::vector<engine::Node*> childrenWithTag(const engine::Node* parent, int tag) {
        // The stage name and the level label share one tag, and getChildByTag would return only
        // one of them.
        std::vector<engine::Node*> found;
        for (engine::Node* child : parent->getChildren())
            if (child->getTag() == tag)
                found.push_back(child);
        return found;
    }
    // A node that is no label gives an empty text, so it drops out of text comparisons without a
    // check by the caller.
    static std::string text(const engine::Node* node) {
        auto* label = dynamic_cast<const engine::Label*>(node);
        return label ? label->getString() : std::string();
    }
    RecordingDelegate delegate_;
};

// --- the card ---

struct CardCase {
    const char* name;
    bool challenge;
    bool revive;
    const char* card;
    const char* stageLabel;  // "" for none
};

class HelpCardTest : public HelpLayerTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(HelpCardTest, ShowsTheCardOfTheRun) {
    const CardCase& c = GetParam();
    // Overrides the ordinary mode stored by SetUp, and has to come before the layer is created.
    PrivateUserDefault::setIsChallengeMode(c.challenge);
    HelpLayer* help = showHelp(3, 60, c.revive);
    ASSERT_NE(help, nullptr);
    for (engine::Node* child : help->getChildren())
        EXPECT_EQ(child->getLocalZOrder(), child->getTag());

    engine::Node* card = help->getChildByTag(HelpLayer::kTagCard);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(overlay_test::frameName(card), c.card);
    EXPECT_FLOAT_EQ(card->getPositionX(), 160.f);
    // The middle of the card lies 65% of its height below the middle of the screen, so its top
    // edge is 15% of its height below that line.
    EXPECT_FLOAT_EQ(card->getPositionY(), 240.f - card->getContentSize().height * 0.65f);
    // Only the goal card carries the goal.
    EXPECT_EQ(card->getChildrenCount(), c.challenge ? 0u : 2u);

    engine::Node* tap = help->getChildByTag(HelpLayer::kTagTapToStart);
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->getAnchorPoint(), engine::Vec2(0.5f, 0.f));
    EXPECT_FLOAT_EQ(tap->getPositionX(), 160.f);
    // On a challenge card the picture stands at 240 + 96 = 336, above the middle. Otherwise it
    // goes below the card: anchored at its bottom edge 1.5 heights down, it leaves a gap of half
    // its own height.
    const float expectedY = c.challenge
                                ? 240.f + 480.f * 0.2f
                                : card->getBoundingBox().getMinY() - tap->getContentSize().height * 1.5f;
    EXPECT_FLOAT_EQ(tap->getPositionY(), expectedY);
    EXPECT_EQ(tap->getNumberOfRunningActions(), 1u) << "pulses";

    const std::vector<engine::Node*> labels = childrenWithTag(help, HelpLayer::kTagStageLabel);
    if (*c.stageLabel == '\0') {
        EXPECT_TRUE(labels.empty());
    } else {
        // Stage 3 has no clears stored here, so the level label, which has the same tag, does not
        // add a second entry.
        ASSERT_EQ(labels.size(), 1u);
        EXPECT_EQ(text(labels[0]), c.stageLabel);
        EXPECT_FLOAT_EQ(labels[0]->getPositionX(), 160.f);
        EXPECT_FLOAT_EQ(labels[0]->getPositionY(), 480.f * 0.75f);
    }

    engine::Node* warning = help->getChildByTag(HelpLayer::kTagWarning);
    engine::Node* reviveText = help->getChildByTag(HelpLayer::kTagReviveText);
    EXPECT_EQ(warning != nullptr, c.revive);
    EXPECT_EQ(reviveText != nullptr, c.revive);
    // The expectations above do not stop the test, so the pointers are checked again before they
    // are used.
    if (c.revive && warning && reviveText) {
        EXPECT_EQ(overlay_test::frameName(warning), "help_warning_jp.png");
        EXPECT_EQ(warning->getPosition(), engine::Vec2(160.f, 480.f * 0.82f));
        EXPECT_EQ(warning->getNumberOfRunningActions(), 1u);
        EXPECT_EQ(overlay_test::frameName(reviveText), "help_text_revive_jp.png");
        EXPECT_EQ(reviveText->getPosition(), engine::Vec2(160.f, 480.f * 0.69f));
        // Of the two revive pictures only the warning is animated; the text stands still.
        EXPECT_EQ(reviveText->getNumberOfRunningActions(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, HelpCardTest,
                         ::testing::Values(CardCase{"Ordinary", false, false, "help_frame_jp.png",
                                                    "ステージ3"},
                                           CardCase{"Challenge", true, false, "help_normal_jp.png", ""},
                                           CardCase{"OrdinaryRevive", false, true, "help_frame_jp.png", ""},
                                           CardCase{"ChallengeRevive", true, true, "help_normal_jp.png", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpLayerTest, TheGoalCardShowsTheGoalInRedBesideTheClearText) {
    HelpLayer* help = showHelp(1, 90, false);
    engine::Node* card = help->getChildByTag(HelpLayer::kTagCard);
    ASSERT_NE(card, nullptr);
    const engine::Size size = card->getContentSize();
    engine::Node* clear = card->getChildByTag(HelpLayer::kTagClearText);
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(overlay_test::frameName(clear), "help_text_clear_jp.png");
    EXPECT_EQ(clear->getPosition(), engine::Vec2(size.width * 0.5f, size.height * 0.6825f));

    auto* goal = dynamic_cast<engine::Label*>(card->getChildByTag(HelpLayer::kTagGoalLabel));
    ASSERT_NE(goal, nullptr);
    EXPECT_TRUE(goal->isBMFont());
    EXPECT_EQ(goal->getString(), "90");
    EXPECT_EQ(goal->getColor(), engine::Color3B(230, 0, 18));
    EXPECT_FLOAT_EQ(goal->getScaleY(), 1.175f);
    EXPECT_EQ(goal->getPosition(), engine::Vec2(size.width * 0.4377f, size.height * 0.6825f));
}

TEST_F(HelpLayerTest, AWideGoalIsSqueezedToFortyFivePoints) {
    for (int goal : {30, 90, 300, 123456}) {
        HelpLayer* help = HelpLayer::create(&delegate_, 1, goal, false);
        ASSERT_NE(help, nullptr);
        auto* label = dynamic_cast<engine::Label*>(
            help->getChildByTag(HelpLayer::kTagCard)->getChildByTag(HelpLayer::kTagGoalLabel));
        ASSERT_NE(label, nullptr);
        // The label is stretched to 1.175 in height. Its natural width uses the same factor, and
        // only a width beyond 45 points gets a smaller horizontal scale, so the digits keep their
        // height.
        const float natural = label->getContentSize().width * 1.175f;
        if (goal == 123456) {
            // Makes sure the long goal really tests the limit: with a narrower font all four goals
            // would pass without any squeezing.
            ASSERT_GT(natural, 45.f) << "the long goal must need squeezing";
        }
        EXPECT_NEAR(label->getBoundingBox().size.width, std::min(natural, 45.f), 1e-3f) << goal;
        EXPECT_FLOAT_EQ(label->getScaleY(), 1.175f) << goal;
    }
}

// --- the level label ---

struct LevelCase {
    const char* name;
    bool challenge;
    bool revive;
    int clears;
    const char* level;  // "" for none
};

class HelpLevelTest : public HelpLayerTest, public ::testing::WithParamInterface<LevelCase> {};

// The level is the clear count plus one, so 11 clears show "level 12". It is left out before the
// first clear, on a revive card and in a challenge run.
TEST_P(HelpLevelTest, ShowsTheLevelOnceTheStageWasCleared) {
    const LevelCase& c = GetParam();
    PrivateUserDefault::setIsChallengeMode(c.challenge);
    PrivateUserDefault::setClearCount(5, c.clears);
    // The goal passed in follows the clears as it does in the game scene: 11 clears give 360.
    HelpLayer* help = showHelp(5, 30 * (c.clears + 1), c.revive);
    ASSERT_NE(help, nullptr);
    std::vector<engine::Node*> labels = childrenWithTag(help, HelpLayer::kTagStageLabel);
    // Drops the stage name, which has the same tag, and keeps only the labels that begin with
    // "level ".
    labels.erase(std::remove_if(labels.begin(), labels.end(),
                                [](engine::Node* n) { return text(n).rfind("level ", 0) != 0; }),
                 labels.end());
    if (*c.level == '\0') {
        EXPECT_TRUE(labels.empty());
        return;
    }
    ASSERT_EQ(labels.size(), 1u);
    engine::Node* label = labels[0];
    EXPECT_EQ(text(label), c.level);
    EXPECT_EQ(label->getPosition(), engine::Vec2(160.f, 480.f * 0.65f));
    // The label fades in, so it is not yet opaque right after the card is shown. Half a second
    // later it must be.
    EXPECT_LT(label->getOpacity(), 255);
    step(30);
    EXPECT_EQ(label->getOpacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Clears, HelpLevelTest,
                         ::testing::Values(LevelCase{"NoClear", false, false, 0, ""},
                                           LevelCase{"OneClear", false, false, 1, "level 2"},
                                           LevelCase{"ElevenClears", false, false, 11, "level 12"},
                                           LevelCase{"ReviveCard", false, true, 3, ""},
                                           LevelCase{"Challenge", true, false, 3, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the language ---

TEST_F(HelpLayerTest, TheTapToStartPictureFollowsTheLanguage) {
    const std::pair<const char*, const char*> cases[] = {{"ja", "main_taptostart_jp.png"},
                                                         {"ja_JP.UTF-8", "main_taptostart_jp.png"},
                                                         {"en", "main_taptostart_en.png"},
                                                         {"fr", "main_taptostart_en.png"},
                                                         {"zh", "main_taptostart_en.png"}};
    for (const auto& [language, frame] : cases) {
        // Set before the layer is created, because the picture is chosen then. The layer need not
        // be shown for this check.
        ASSERT_TRUE(engine::Device::setLanguageOverride(language)) << language;
        HelpLayer* help = HelpLayer::create(&delegate_, 1, 30, false);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(overlay_test::frameName(help->getChildByTag(HelpLayer::kTagTapToStart)), frame) << language;
    }
}

// --- the touch ---

struct TouchCase {
    const char* name;
    bool revive;
    const char* call;
};

class HelpTouchTest : public HelpLayerTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(HelpTouchTest, ATouchAnywhereFadesTheCardThenTellsTheDelegateOnce) {
    showHelp(2, 30, GetParam().revive);
    // Near a corner and well away from the card, since the whole screen takes the touch.
    tap({300, 20});
    ASSERT_NE(scene()->getChildByTag(kTag), nullptr) << "closes only after its fade";
    EXPECT_TRUE(delegate_.calls.empty());
    EXPECT_LT(scene()->getChildByTag(kTag)->getDisplayedOpacity(), 255);
    // A second finger during the fade changes nothing.
    tap({30, 400});
    step(kFadeFrames);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{GetParam().call});
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
    // Both of the fixture's counters must be back at zero once the card is gone, so nothing of it
    // goes on taking touches.
    EXPECT_EQ(counter->oneByOne, 0);
    EXPECT_EQ(counter->allAtOnce, 0);
    // More frames after the closing would bring out a late second call, for instance one caused by
    // the second finger.
    step(kFadeFrames);
    EXPECT_EQ(delegate_.calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cards, HelpTouchTest,
                         ::testing::Values(TouchCase{"BeforeARun", false, "start"},
                                           TouchCase{"AfterARevive", true, "revive"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HelpLayerTest, WithoutADelegateATouchOnlyCloses) {
    // Both kinds of card are tried because each calls a different delegate method, and both calls
    // have to be left out when there is no delegate.
    for (bool revive : {false, true}) {
        show(HelpLayer::create(nullptr, 2, 30, revive), kTag);
        ASSERT_NE(scene()->getChildByTag(kTag), nullptr) << revive;
        tap({160, 240});
        step(kFadeFrames);
        EXPECT_EQ(scene()->getChildByTag(kTag), nullptr) << revive;
    }
}

// The host call belongs to the closing and not to the showing: there is none while the card is up,
// and it is the last host line once the card has gone.
TEST_F(HelpLayerTest, LeavingShowsNoIconAd) {
    showHelp(1, 30, false);
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(0)"), 0);
    tap({160, 240});
    step(kFadeFrames);
    EXPECT_EQ(hostLines().back(), "showIconAd(0)");
}

}  // namespace
