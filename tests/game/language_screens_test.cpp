// Every screen in one language: an English player sees no Japanese label and no Japanese picture, a Japanese
// player no English picture. Each screen is built for real and its whole tree read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/EndingLayer.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "Game/Layers/ReviveLayer.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "Tutorial/TutorialEndingLayer.h"
#include "Tutorial/TutorialScene.h"
#include "Tutorial/TutorialSkipLayer.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/GameFixture.h"

namespace {

struct Seen {
    std::vector<std::string> frames;
    std::vector<std::string> texts;
};

// Walks the tree depth first, parents before children. Visibility is not looked at, so a hidden
// picture or label counts as seen. Sprites without a frame are skipped because they have no name
// to judge.
void collect(const engine::Node* node, Seen* seen) {
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        if (sprite->getSpriteFrame())
            seen->frames.push_back(sprite->getSpriteFrame()->getName());
    }
    if (auto* label = dynamic_cast<const engine::Label*>(node))
        seen->texts.push_back(label->getString());
    for (const engine::Node* child : node->getChildren())
        collect(child, seen);
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size is compared first because the subtraction is unsigned: for "a.png" against
    // "_en.png", 5 - 7 would wrap to a huge offset.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Kana, kanji and full-width forms all lead with 0xE3 to 0xEF in UTF-8; Latin text never does.
bool hasJapanese(const std::string& text) {
    // The bytes must be unsigned; as a signed char, 0xE3 would be negative and never reach the
    // range. UTF-8 continuation bytes stop at 0xBF, so the two bytes of an accented letter such as
    // é (0xC3 0xA9) do not match.
    for (unsigned char c : text) {
        if (c >= 0xE3 && c <= 0xEF)
            return true;
    }
    return false;
}

// A frame that ends in neither suffix is neutral and passes. With englishLabels false the label
// scan is skipped, and only pictures and the texts asked for by name are held to the language.
struct LanguageCase {
    const char* language;
    const char* own;    // the suffix of this language's pictures
    const char* other;  // the suffix that must not show
    bool englishLabels;
};

class LanguageScreensTest : public testing_support::GameFixture,
                            public ::testing::WithParamInterface<LanguageCase> {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The language is set before the test body builds its first screen. A refused override
        // ends SetUp here, and gtest then skips the body.
        ASSERT_TRUE(engine::Device::setLanguageOverride(GetParam().language));
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tutorial_image.plist");
    }
    void TearDown() override {
        // The ad utility is reached through getInstance() and can outlast a single test, so its
        // delegate is dropped before the base fixture tears down.
        VideoAdUtil::getInstance()->destroyDelegate();
        GameFixture::TearDown();
    }

    void runAndCheck(engine::Scene* scene, const char* screen) {
        runScene(scene);
        check(screen);
    }

    // Reads the running scene and holds it to the language.
    void check(const char* screen) {
        // Puts the screen's name into each failure message below, since one test calls this for
        // many screens.
        SCOPED_TRACE(screen);
        Seen seen;
        collect(engine::Director::getInstance()->getRunningScene(), &seen);
        int own = 0;
        for (const std::string& frame : seen.frames) {
            EXPECT_FALSE(endsWith(frame, GetParam().other)) << frame;
            own += endsWith(frame, GetParam().own) ? 1 : 0;
        }
        // Without this, a screen that built nothing would pass, having no wrong picture to show.
        EXPECT_GT(own, 0) << "no picture of the language at all";
        if (GetParam().englishLabels) {
            for (const std::string& text : seen.texts)
                EXPECT_FALSE(hasJapanese(text)) << text;
        }
        // Texts are kept after the screen has changed, so sawText() can be asked later about a
        // message that was up for only a few frames.
        texts_.insert(texts_.end(), seen.texts.begin(), seen.texts.end());
    }

    // Matches the whole string, line breaks included, against everything check() has read so far
    // in this test, not only the current screen.
    bool sawText(const std::string& text) const {
        for (const std::string& t : texts_) {
            if (t == text)
                return true;
        }
        return false;
    }

    std::vector<std::string> texts_;
};

TEST_P(LanguageScreensTest, TitleAndStageSelect) {
    // The stored records are written before each scene is created, because the scene is read
    // straight after it starts running.
    PrivateUserDefault::setBestScore(1, 12);
    runAndCheck(TitleScene::createScene(false), "title");
    PrivateUserDefault::setUnlockedStage(3);
    PrivateUserDefault::setClearCount(1, 2);
    runAndCheck(SelectScene::createScene(static_cast<_GameMode>(0)), "stage select");
}

// Keeps one GameScene throughout and lays the overlays on it one at a time. Each is removed before
// the next is added, so a check is not satisfied by the pictures of an earlier overlay.
TEST_P(LanguageScreensTest, ARunWithEveryOverlay) {
    PrivateUserDefault::setIsChallengeMode(false);
    PrivateUserDefault::setBestScore(1, 7);
    PrivateUserDefault::setClearCount(1, 1);
    runAndCheck(GameScene::createScene(static_cast<_GameMode>(0), 1, false), "help card");
    EXPECT_TRUE(sawText(GetParam().englishLabels ? "STAGE 1" : "ステージ1"));

    auto* game = findFirst<GameScene>();
    ASSERT_NE(game, nullptr);
    // The test takes the help card down and starts the run itself, with no touch involved.
    game->removeChildByTag(GameScene::kTagHelp, true);
    game->startGame();
    // The goal message, then the stored best.
    for (int frame = 0; frame < 180; ++frame) {
        step();
        // Reads the scene at frames 0, 5, 10 and so on up to 175, which is 36 times. A message has
        // to stay up for five frames to be sure of being caught.
        if (frame % 5 == 0)
            check("messages");
    }
    EXPECT_TRUE(sawText(GetParam().englishLabels ? "Target score\n60" : "目指せスコア\n60"));
    // The 7 is the best score stored for stage 1 at the top of the test.
    EXPECT_TRUE(sawText(GetParam().englishLabels ? "Your best\n7" : "自己ベスト\n7"));

    engine::Director::getInstance()->pause();
    // The same constant is passed for the drawing order and the tag, which is how
    // removeChildByTag() finds the overlay again.
    game->addChild(PauseLayer::createWithDelegate(game), GameScene::kTagPause, GameScene::kTagPause);
    step();
    check("pause");
    game->removeChildByTag(GameScene::kTagPause, true);
    // The Director must run again before the next overlays, whose steps are meant to happen in an
    // unpaused game.
    engine::Director::getInstance()->resume();

    game->addChild(HelpLayer::create(nullptr, 1, 30, true), GameScene::kTagHelp, GameScene::kTagHelp);
    step();
    check("revive card");
    game->removeChildByTag(GameScene::kTagHelp, true);

    // A score of 2 against a goal of 60 leaves the 58 expected in the text below. The pointer is
    // kept because the ad's closing is reported straight to the layer; the step after it gives the
    // failure text a frame to appear.
    ReviveLayer* revive = ReviveLayer::createWithDelegate(nullptr, 2, 60);
    game->addChild(revive, GameScene::kTagRevive, GameScene::kTagRevive);
    step();
    revive->onReportVideoAdClosed();
    step();
    check("revive and its failure text");
    EXPECT_TRUE(
        sawText(GetParam().englishLabels ? "To clear the stage:\n58 more" : "ステージクリアまで\nあと 58"));
    game->removeChildByTag(GameScene::kTagRevive, true);

    // Each splash type gets a new EndingLayer, and setSplash() is called once the layer is in the
    // tree but before the frame that is checked.
    for (int type = 0; type < 3; ++type) {
        EndingLayer* ending = EndingLayer::create(static_cast<_GameMode>(0), 3, 5, false, 0);
        game->addChild(ending, GameScene::kTagEnding, GameScene::kTagEnding);
        ending->setSplash(type);
        step();
        check("ending and its prompt");
        game->removeChildByTag(GameScene::kTagEnding, true);
    }
    for (int stage : {3, 10}) {
        game->addChild(EndingLayer::create(static_cast<_GameMode>(0), stage, 40, true, 0),
                       GameScene::kTagEnding, GameScene::kTagEnding);
        step();
        check("clear");
        game->removeChildByTag(GameScene::kTagEnding, true);
    }
}

TEST_P(LanguageScreensTest, TheChallengeRunsCard) {
    // The mode comes from the stored flag: createScene() gets the same arguments here as in the
    // ordinary run.
    PrivateUserDefault::setIsChallengeMode(true);
    runAndCheck(GameScene::createScene(static_cast<_GameMode>(0), 1, false), "challenge card");
}

TEST_P(LanguageScreensTest, TheTutorialsCards) {
    runAndCheck(TutorialScene::createScene(0), "tutorial help");
    auto* tutorial = findFirst<TutorialScene>();
    ASSERT_NE(tutorial, nullptr);
    tutorial->addChild(TutorialSkipLayer::createWithDelegate(nullptr), 12, 12);
    step();
    check("tutorial skip question");
    // The skip question goes before the closing card is added, so its pictures cannot count for
    // that card.
    tutorial->removeChildByTag(12, true);
    tutorial->addChild(TutorialEndingLayer::createWithDelegate(nullptr), 11, 11);
    step();
    check("tutorial closing card");
}

// Each case runs all the tests above. The French locale stands for a language that is neither
// English nor Japanese and expects the English pictures and labels.
INSTANTIATE_TEST_SUITE_P(Languages, LanguageScreensTest,
                         ::testing::Values(LanguageCase{"en", "_en.png", "_jp.png", true},
                                           LanguageCase{"fr_FR.UTF-8", "_en.png", "_jp.png", true},
                                           LanguageCase{"ja", "_jp.png", "_en.png", false}),
                         [](const ::testing::TestParamInfo<LanguageCase>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and they must differ. "fr_FR.UTF-8" is cut to "fr", which drops the
                             // dot and the dash.
                             return std::string(info.param.language).substr(0, 2);
                         });

}  // namespace
