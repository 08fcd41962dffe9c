/*
 * Shows the title scene, works its buttons and handlers, and checks the results in the node tree,
 * the stored records, the recorded audio calls and the lines logged by the host. A shared fixture
 * class finds nodes by their path of tags and taps them at their centre in world space. Records
 * are stored before the title is shown, since the best label and the sound toggle are checked
 * against what was stored by then. Tests that leave the title must step through the fade before
 * they look at the running scene.
 */
#include "Menu/TitleScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "Native/AdInterstitialUtil.h"
#include "engine/AudioEngine.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/GameFixture.h"

namespace {

// Long enough for the title's 0.8 s fade to end.
constexpr int kFadeFrames = 60;

class TitleSceneTest : public testing_support::GameFixture {
protected:
    // The cast gives null both when nothing hangs under tag 1 and when something other than a
    // title does, so tests that use the result assert it first.
    TitleScene* showTitle(bool isStartingUp = false) {
        runScene(TitleScene::createScene(isStartingUp));
        return dynamic_cast<TitleScene*>(findByTags({1}));
    }
    // gtest's ASSERT macros need a function returning void, and a failure leaves only this helper:
    // the test is marked as failed, but the calling body goes on.
    void tapButton(std::initializer_list<int> tags) {
        engine::Node* node = findByTags(tags);
        ASSERT_NE(node, nullptr);
        tap(worldCenter(node));
    }
    // The main menu's buttons carry no tags: the stage button comes first, then play.
    void tapMainButton(size_t index) {
        engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
        ASSERT_NE(menu, nullptr);
        // Keeps the index in range as well: callers pass 0 for the stage button or 1 for play.
        ASSERT_EQ(menu->getChildren().size(), 2u);
        tap(worldCenter(menu->getChildren()[index]));
    }
    // Compares whole lines, so the arguments inside the parentheses must match too. The count
    // covers all lines the host has logged so far, not just those since the last tap.
    int countHost(const std::string& line) const {
        const std::vector<std::string> lines = hostLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The title and the select layer hang under tag 1 of their scene, the game scene under tag 2.
    static engine::Node* runningContent() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // Null is passed on to the callers' dynamic_cast, which turns it into a failed expectation
        // instead of a crash.
        if (!scene)
            return nullptr;
        // Tag 1 is tried first; tag 2 is looked up only when the scene has no child with tag 1.
        engine::Node* content = scene->getChildByTag(1);
        return content ? content : scene->getChildByTag(2);
    }
};

TEST_F(TitleSceneTest, BuildsItsChildrenWithZOrderEqualToTag) {
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    // Tag 11, the best label, is expected even though no best score has been stored here.
    for (int tag : {1, 2, 3, 4, 11}) {
        engine::Node* child = title->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getLocalZOrder(), tag);
    }
    // The loop above has already asserted that tag 4 exists, so its children can be looked up
    // without another check.
    for (int tag : {6, 7, 8, 9})
        EXPECT_NE(title->getChildByTag(4)->getChildByTag(tag), nullptr) << tag;
    // The title picture sits at 65 % of the height; the best label's right edge 10 points from the edge.
    EXPECT_FLOAT_EQ(title->getChildByTag(2)->getPositionX(), 160.f);
    EXPECT_FLOAT_EQ(title->getChildByTag(2)->getPositionY(), 480.f * 0.65f);
    // The screen is 320 points wide, so the middle is 160 and the label's edge is 320 - 10 = 310.
    EXPECT_FLOAT_EQ(title->getChildByTag(11)->getPositionX(), 310.f);
}

// Boxes in world space, so the menus' own positions count.
engine::Rect worldBox(const engine::Node* node) {
    // Converts two opposite corners and takes their difference, so scaling by the node or its
    // parents is included in the size. Two corners describe the box only while the node is not
    // rotated.
    const engine::Size size = node->getContentSize();
    const engine::Vec2 origin = node->convertToWorldSpace(engine::Vec2(0, 0));
    const engine::Vec2 corner = node->convertToWorldSpace(engine::Vec2(size.width, size.height));
    return engine::Rect(origin.x, origin.y, corner.x - origin.x, corner.y - origin.y);
}

TEST_F(TitleSceneTest, StartButtonsStandBelowTheMiddleStageButtonOnTop) {
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    engine::Node* menu = title->getChildByTag(TitleScene::kTagMainMenu);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildren().size(), 2u);
    // Child 0 is the stage button and child 1 is play, the same order that tapMainButton relies
    // on.
    const engine::Rect stage = worldBox(menu->getChildren()[0]);
    const engine::Rect play = worldBox(menu->getChildren()[1]);
    // The menu's point is a quarter up the screen, lowered by a third of the stage button's height.
    EXPECT_FLOAT_EQ(menu->getPositionX(), 160.f);
    // A quarter of 480 is 120; a stage button 60 high, for example, would put the menu at 120 - 20
    // = 100.
    EXPECT_FLOAT_EQ(menu->getPositionY(), 480.f * 0.25f - stage.size.height / 3);
    EXPECT_FLOAT_EQ(stage.getMidX(), 160.f);
    EXPECT_FLOAT_EQ(play.getMidX(), 160.f);
    // Stage above play, 15 apart, the pair centred on the menu's point.
    EXPECT_NEAR(stage.getMinY() - play.getMaxY(), 15.f, 1e-3f);
    // The middle between the top of the upper button and the bottom of the lower one. The
    // tolerance covers rounding in the world-space conversions.
    EXPECT_NEAR((stage.getMaxY() + play.getMinY()) / 2, menu->getPositionY(), 1e-3f);
}

TEST_F(TitleSceneTest, IconRowAndBestLabelShareTheTopLine) {
    PrivateUserDefault::setBestScore(1, 7);
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    engine::Node* menu = title->getChildByTag(TitleScene::kTagIconMenu);
    ASSERT_NE(menu, nullptr);
    const std::vector<int> order = {TitleScene::kTagSound, TitleScene::kTagTwitter, TitleScene::kTagRanking,
                                    TitleScene::kTagTutorial};
    ASSERT_EQ(menu->getChildren().size(), order.size());
    // The sound icon's width is the measure for the whole top line: with w = 40 the menu would
    // stand at x = 100 and y = 440, and the best label at y = 440 as well.
    const float w = menu->getChildByTag(TitleScene::kTagSound)->getBoundingBox().size.width;
    EXPECT_FLOAT_EQ(menu->getPositionX(), 2 * w + 20.f);
    EXPECT_FLOAT_EQ(menu->getPositionY(), 480.f - w);
    // Left to right in this order, 5 apart, on the menu's line.
    for (size_t i = 0; i < order.size(); ++i) {
        engine::Node* icon = menu->getChildren()[i];
        EXPECT_EQ(icon->getTag(), order[i]);
        EXPECT_NEAR(worldBox(icon).getMidY(), 480.f - w, 1e-3f) << i;
        // The first icon has no left neighbour to measure a gap to.
        if (i > 0) {
            EXPECT_NEAR(worldBox(icon).getMinX() - worldBox(menu->getChildren()[i - 1]).getMaxX(), 5.f, 1e-3f)
                << i;
        }
    }

    engine::Label* label = title->getBestScoreLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_FLOAT_EQ(label->getPositionX(), 310.f);
    EXPECT_FLOAT_EQ(label->getPositionY(), 480.f - w);
    // With the anchor at the right edge and half the height, x = 310 fixes the end of the text,
    // and a longer score grows to the left.
    EXPECT_FLOAT_EQ(label->getAnchorPoint().x, 1.f);
    EXPECT_FLOAT_EQ(label->getAnchorPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(label->getTTFFontSize(), 27.f);
    EXPECT_EQ(label->getColor(), engine::Color3B::BLACK);
}

TEST_F(TitleSceneTest, PressedAndSoundOffImagesAreGrey) {
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    // A copy of the child list, so adding the three icons below does not change the main menu
    // itself.
    std::vector<engine::Node*> buttons = title->getChildByTag(TitleScene::kTagMainMenu)->getChildren();
    for (int tag : {TitleScene::kTagTwitter, TitleScene::kTagRanking, TitleScene::kTagTutorial})
        buttons.push_back(title->getChildByTag(TitleScene::kTagIconMenu)->getChildByTag(tag));
    for (engine::Node* node : buttons) {
        auto* button = dynamic_cast<engine::MenuItemSprite*>(node);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getSelectedImage(), nullptr);
        EXPECT_EQ(button->getNormalImage()->getColor(), engine::Color3B::WHITE);
        EXPECT_EQ(button->getSelectedImage()->getColor(), engine::Color3B::GRAY);
    }
    // The toggle is checked apart from the other buttons because it shows its state through two
    // sub-items, each with its own normal image.
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(findByTags({1, 4, 6}));
    ASSERT_NE(toggle, nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 2u);
    // Indexed like the sub-items: 0 is sound on, in white, and 1 is sound off, in grey.
    const engine::Color3B expected[] = {engine::Color3B::WHITE, engine::Color3B::GRAY};
    for (size_t i = 0; i < 2; ++i) {
        auto* state = dynamic_cast<engine::MenuItemSprite*>(toggle->getSubItems()[i]);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->getNormalImage()->getColor(), expected[i]) << i;
    }
}

TEST_F(TitleSceneTest, MissingPicturesAndFontsLeaveAWorkingTitle) {
    // Both steps are needed: emptying the cache drops frames that were loaded earlier, and the
    // shortened search paths limit later lookups to these two directories.
    engine::SpriteFrameCache::getInstance()->removeAll();
    engine::FileUtils::getInstance()->setSearchPaths({"images", "sounds"});
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_NE(title->getChildByTag(TitleScene::kTagBackground), nullptr);
    // Without a font there is no label at all, unlike the case of a missing record, where the
    // label exists with an empty text.
    EXPECT_EQ(title->getBestScoreLabel(), nullptr);
    // Handlers that look their nodes up find nothing and do nothing.
    const bool sound = PrivateUserDefault::getSound();
    // Called directly with a null sender, so the handler cannot depend on the item that was
    // tapped.
    title->soundTouched(nullptr);
    title->setBestScore();
    EXPECT_EQ(PrivateUserDefault::getSound(), sound);
    step(kFadeFrames);
    // The log has to name the missing title picture; the search accepts the file name anywhere in
    // a line.
    const std::vector<std::string> log = logLines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("title_title_jp.png") != std::string::npos;
    }));
}

// The stored flag separates a record that was never written from a written zero; both are expected
// to show an empty text.
struct BestCase {
    const char* name;
    bool stored;
    int best;
    const char* text;
};

class TitleBestLabelTest : public TitleSceneTest, public ::testing::WithParamInterface<BestCase> {};

TEST_P(TitleBestLabelTest, ShowsTheStageOneBestOnlyWhenThereIsOne) {
    const BestCase& c = GetParam();
    if (c.stored)
        PrivateUserDefault::setBestScore(1, c.best);
    PrivateUserDefault::setBestScore(2, 40);  // other stages play no part
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getBestScoreLabel(), nullptr);
    EXPECT_EQ(title->getBestScoreLabel()->getString(), c.text);
}

// The generator makes the case name part of the test name, so each name must be unique and free of
// spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Records, TitleBestLabelTest,
                         ::testing::Values(BestCase{"FreshInstall", false, 0, ""},
                                           BestCase{"StoredZero", true, 0, ""},
                                           BestCase{"StoredTwelve", true, 12, "best 12"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleSceneTest, EnteringClearsTheChallengeFlagAndShowsTheTitleIconAd) {
    // Set beforehand, so that finding it false afterwards proves that showing the title cleared
    // it.
    PrivateUserDefault::setIsChallengeMode(true);
    showTitle();
    EXPECT_FALSE(PrivateUserDefault::getIsChallengeMode());
    EXPECT_EQ(countHost("showIconAd(1)"), 1);
}

TEST_F(TitleSceneTest, PlayStartsAChallengeRunOfStageOneAfterTheFade) {
    PrivateUserDefault::setIsTutorialDone(true);  // a first start detours through the tutorial
    showTitle();
    tapMainButton(1);
    // The flag is checked twice: here, straight after the tap, and again once the game scene runs,
    // so the change of scene must not clear it.
    EXPECT_TRUE(PrivateUserDefault::getIsChallengeMode());
    // Calling back() on an empty list is undefined, so an empty one ends the test here.
    ASSERT_FALSE(engine::AudioEngine::recordedCalls().empty());
    EXPECT_NE(engine::AudioEngine::recordedCalls().back().find("btn_tap.mp3"), std::string::npos);
    step(kFadeFrames);
    // The game scene hangs under tag 2, which runningContent() reaches because its scene has no
    // child with tag 1.
    auto* game = dynamic_cast<GameScene*>(runningContent());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStageId(), 1);
    EXPECT_TRUE(PrivateUserDefault::getIsChallengeMode());
}

TEST_F(TitleSceneTest, StageButtonLeadsToTheStageSelect) {
    PrivateUserDefault::setIsTutorialDone(true);  // a first start detours through the tutorial
    showTitle();
    tapMainButton(0);
    step(kFadeFrames);
    EXPECT_NE(dynamic_cast<SelectScene*>(runningContent()), nullptr);
    // Unlike play, the stage button must leave the challenge flag off.
    EXPECT_FALSE(PrivateUserDefault::getIsChallengeMode());
}

// Sound on goes with toggle index 0 and sound off with index 1, so indexBefore is the opposite of
// before.
struct SoundCase {
    const char* name;
    bool before;
    int indexBefore;
    bool after;
};

class TitleSoundTest : public TitleSceneTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(TitleSoundTest, ToggleStoresTheSoundRecord) {
    const SoundCase& c = GetParam();
    PrivateUserDefault::setSound(c.before);
    showTitle();
    auto* toggle = dynamic_cast<engine::MenuItemToggle*>(findByTags({1, 4, 6}));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(static_cast<int>(toggle->getSelectedIndex()), c.indexBefore);
    // Drops whatever was recorded while the title was being shown, so the checks below see only
    // the calls caused by the tap.
    engine::AudioEngine::clearRecordedCalls();

    tapButton({1, 4, 6});
    EXPECT_EQ(PrivateUserDefault::getSound(), c.after);
    // Written through to the file, as a restart reads it.
    engine::UserDefault::reset();
    engine::UserDefault::getInstance()->setFilePath(recordsFile());
    EXPECT_EQ(PrivateUserDefault::getSound(), c.after);

    // Switching off must stop the music, and switching on must not: from on to off, after is false
    // and a stop call is expected.
    const std::vector<std::string>& calls = engine::AudioEngine::recordedCalls();
    const bool stoppedMusic = std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
        return call.find("stopBackgroundMusic") != std::string::npos;
    });
    EXPECT_EQ(stoppedMusic, !c.after);
    // Switching sound is its own feedback: no tap sound, and no music started.
    for (const std::string& call : calls) {
        EXPECT_EQ(call.find("btn_tap.mp3"), std::string::npos) << call;
        EXPECT_EQ(call.find("playBackgroundMusic"), std::string::npos) << call;
    }
}

INSTANTIATE_TEST_SUITE_P(States, TitleSoundTest,
                         ::testing::Values(SoundCase{"OnToOff", true, 0, false},
                                           SoundCase{"OffToOn", false, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The platform string serves twice, as the override passed to the device and as the name of the
// test case.
struct ShareCase {
    const char* platform;
    std::string text;
};

class TitleShareTest : public TitleSceneTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(TitleShareTest, SharesTheTextOfThePlatformThroughTheHost) {
    const ShareCase& c = GetParam();
    // The override is in place before the title is shown and stays for the direct call of
    // shareText, so both must yield the text of the same platform.
    ASSERT_TRUE(engine::Device::setPlatformOverride(c.platform));
    showTitle();
    tapButton({1, 4, 7});
    // The host logs the text in quoted form, so the expected line is built with the host's own
    // quote function.
    EXPECT_EQ(countHost("launchTwitter(" + DesktopHost::quote(c.text) + ")"), 1);
    EXPECT_EQ(TitleScene::shareText(engine::Device::getTargetPlatform()), c.text);
}

// The ipad case expects the same wording and store address as the iphone case.
INSTANTIATE_TEST_SUITE_P(
    Platforms, TitleShareTest,
    ::testing::Values(ShareCase{"android", std::string("Android アプリゲーム「ピルネト」 #ピルネト ") +
                                               QUILLORA_STORE_URL_ANDROID},
                      ShareCase{"iphone", std::string("iPhone アプリゲーム「ピルネト」 #ピルネト ") +
                                              QUILLORA_STORE_URL_IOS},
                      ShareCase{"ipad", std::string("iPhone アプリゲーム「ピルネト」 #ピルネト ") +
                                            QUILLORA_STORE_URL_IOS},
                      ShareCase{"desktop", ""}),
    [](const auto& info) { return std::string(info.param.platform); });

TEST_F(TitleSceneTest, RankingShowsEveryLeaderboard) {
    showTitle();
    tapButton({1, 4, 8});
    EXPECT_EQ(countHost("showAllLeaderBoard()"), 1);
}

TEST_F(TitleSceneTest, InterstitialIsAskedForOnlyWhenNotStartingUp) {
    // A regular player's launch: no launch wait, so only the starting-up flag decides.
    PrivateUserDefault::setLaunchCount(10);
    for (bool isStartingUp : {true, false}) {
        // Each round sets up the ad helper and records the launch time again, so the second round
        // does not run on state left by the first.
        AdInterstitialUtil::getInstance()->init();
        AdInterstitialUtil::getInstance()->recordLaunchTime();
        // The host's lines add up over both rounds, so only the difference from this count belongs
        // to the current title.
        const int before = countHost("showAdSplash(1)");
        engine::Director::getInstance()->reset();
        showTitle(isStartingUp);
        step(5);
        EXPECT_EQ(countHost("showAdSplash(1)") - before, isStartingUp ? 0 : 1) << isStartingUp;
    }
}

TEST_F(TitleSceneTest, InterstitialWaitsForTheEndOfTheFade) {
    PrivateUserDefault::setIsTutorialDone(true);  // a first start detours through the tutorial
    PrivateUserDefault::setLaunchCount(10);
    AdInterstitialUtil::getInstance()->init();
    AdInterstitialUtil::getInstance()->recordLaunchTime();
    // Shown as starting up, so this first title asks for no ad and the one request counted at the
    // end must come from the second title.
    showTitle(true);
    tapMainButton(0);
    step(kFadeFrames);
    auto* select = dynamic_cast<SelectScene*>(runningContent());
    ASSERT_NE(select, nullptr);
    select->homeTouched();
    // Two frames into the fade back to the title the count must still be 0; after the remaining
    // frames it must be exactly 1.
    step(2);
    EXPECT_EQ(countHost("showAdSplash(1)"), 0);
    step(kFadeFrames);
    EXPECT_NE(dynamic_cast<TitleScene*>(runningContent()), nullptr);
    EXPECT_EQ(countHost("showAdSplash(1)"), 1);
}

}  // namespace
