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
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "host/desktop/DesktopHost.h"
#include "tests/support/GameFixture.h"

namespace {

// Long enough for the title's 0.8 s fade to end.
constexpr int kFadeFrames = 60;

class TitleSceneTest : public testing_support::GameFixture {
protected:
    TitleScene* showTitle(bool isStartingUp = false) {
        runScene(TitleScene::createScene(isStartingUp));
        return dynamic_cast<TitleScene*>(findByTags({1}));
    }
    void tapButton(std::initializer_list<int> tags) {
        engine::Node* node = findByTags(tags);
        ASSERT_NE(node, nullptr);
        tap(worldCenter(node));
    }
    // The main menu's buttons carry no tags: the stage button comes first, then play.
    void tapMainButton(size_t index) {
        engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getChildren().size(), 2u);
        tap(worldCenter(menu->getChildren()[index]));
    }
    int countHost(const std::string& line) const {
        const std::vector<std::string> lines = hostLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // The title and the select layer hang under tag 1 of their scene, the game scene under tag 2.
    static engine::Node* runningContent() {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        if (!scene)
            return nullptr;
        engine::Node* content = scene->getChildByTag(1);
        return content ? content : scene->getChildByTag(2);
    }
};

TEST_F(TitleSceneTest, BuildsItsChildrenWithZOrderEqualToTag) {
    TitleScene* title = showTitle();
    ASSERT_NE(title, nullptr);
    for (int tag : {1, 2, 3, 4, 11}) {
        engine::Node* child = title->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getLocalZOrder(), tag);
    }
    for (int tag : {6, 7, 8, 9})
        EXPECT_NE(title->getChildByTag(4)->getChildByTag(tag), nullptr) << tag;
    // The title picture sits at 65 % of the height; the best label's right edge 10 points from the edge.
    EXPECT_FLOAT_EQ(title->getChildByTag(2)->getPositionX(), 160.f);
    EXPECT_FLOAT_EQ(title->getChildByTag(2)->getPositionY(), 480.f * 0.65f);
    EXPECT_FLOAT_EQ(title->getChildByTag(11)->getPositionX(), 310.f);
}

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

INSTANTIATE_TEST_SUITE_P(Records, TitleBestLabelTest,
                         ::testing::Values(BestCase{"FreshInstall", false, 0, ""},
                                           BestCase{"StoredZero", true, 0, ""},
                                           BestCase{"StoredTwelve", true, 12, "best 12"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleSceneTest, EnteringClearsTheChallengeFlagAndShowsTheTitleIconAd) {
    PrivateUserDefault::setIsChallengeMode(true);
    showTitle();
    EXPECT_FALSE(PrivateUserDefault::getIsChallengeMode());
    EXPECT_EQ(countHost("showIconAd(1)"), 1);
}

TEST_F(TitleSceneTest, PlayStartsAChallengeRunOfStageOneAfterTheFade) {
    showTitle();
    tapMainButton(1);
    EXPECT_TRUE(PrivateUserDefault::getIsChallengeMode());
    ASSERT_FALSE(engine::AudioEngine::recordedCalls().empty());
    EXPECT_NE(engine::AudioEngine::recordedCalls().back().find("btn_tap.mp3"), std::string::npos);
    step(kFadeFrames);
    auto* game = dynamic_cast<GameScene*>(runningContent());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStageId(), 1);
    EXPECT_TRUE(PrivateUserDefault::getIsChallengeMode());
}

TEST_F(TitleSceneTest, StageButtonLeadsToTheStageSelect) {
    showTitle();
    tapMainButton(0);
    step(kFadeFrames);
    EXPECT_NE(dynamic_cast<SelectScene*>(runningContent()), nullptr);
    EXPECT_FALSE(PrivateUserDefault::getIsChallengeMode());
}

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
    engine::AudioEngine::clearRecordedCalls();

    tapButton({1, 4, 6});
    EXPECT_EQ(PrivateUserDefault::getSound(), c.after);
    // Written through to the file, as a restart reads it.
    engine::UserDefault::reset();
    engine::UserDefault::getInstance()->setFilePath(recordsFile());
    EXPECT_EQ(PrivateUserDefault::getSound(), c.after);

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

struct ShareCase {
    const char* platform;
    std::string text;
};

class TitleShareTest : public TitleSceneTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(TitleShareTest, SharesTheTextOfThePlatformThroughTheHost) {
    const ShareCase& c = GetParam();
    ASSERT_TRUE(engine::Device::setPlatformOverride(c.platform));
    showTitle();
    tapButton({1, 4, 7});
    EXPECT_EQ(countHost("launchTwitter(" + DesktopHost::quote(c.text) + ")"), 1);
    EXPECT_EQ(TitleScene::shareText(engine::Device::getTargetPlatform()), c.text);
}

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
        AdInterstitialUtil::getInstance()->init();
        AdInterstitialUtil::getInstance()->recordLaunchTime();
        const int before = countHost("showAdSplash(1)");
        engine::Director::getInstance()->reset();
        showTitle(isStartingUp);
        step(5);
        EXPECT_EQ(countHost("showAdSplash(1)") - before, isStartingUp ? 0 : 1) << isStartingUp;
    }
}

TEST_F(TitleSceneTest, InterstitialWaitsForTheEndOfTheFade) {
    PrivateUserDefault::setLaunchCount(10);
    AdInterstitialUtil::getInstance()->init();
    AdInterstitialUtil::getInstance()->recordLaunchTime();
    showTitle(true);
    tapMainButton(0);
    step(kFadeFrames);
    auto* select = dynamic_cast<SelectScene*>(runningContent());
    ASSERT_NE(select, nullptr);
    select->homeTouched();
    step(2);
    EXPECT_EQ(countHost("showAdSplash(1)"), 0);
    step(kFadeFrames);
    EXPECT_NE(dynamic_cast<TitleScene*>(runningContent()), nullptr);
    EXPECT_EQ(countHost("showAdSplash(1)"), 1);
}

}  // namespace
