// What the program's keys do to the game: M switches the sound as the title's icon does (the same record,
// the music stopped, written at once, the icon following), P pauses a run and nothing else, Escape pauses a
// run or leaves the stage select.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "app/ApplicationFactory.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "tests/support/GameFixture.h"

namespace {

class ApplicationKeysTest : public testing_support::GameFixture {
protected:
    // Reads the file from disk rather than the values in memory, so the tests can tell that a
    // change has really been saved.
    std::string records() const {
        std::ifstream in(recordsFile());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Looks the icon up afresh on each call and gives nullptr when the node found is not a toggle,
    // which is why the test asserts on it before using it.
    static engine::MenuItemToggle* soundIcon() {
        return dynamic_cast<engine::MenuItemToggle*>(
            findByTags({1, TitleScene::kTagIconMenu, TitleScene::kTagSound}));
    }
    // Searches every call recorded since the list was last cleared, not only the latest.
    static bool musicStopped() {
        const auto& calls = engine::AudioEngine::recordedCalls();
        return std::any_of(calls.begin(), calls.end(), [](const std::string& c) {
            return c.find("stopBackgroundMusic") != std::string::npos;
        });
    }
    // gtest builds a new fixture for each test, so each one gets its own program, created before
    // SetUp() runs.
    app::ProgramApplication program_ = app::createApplication();
};

TEST_F(ApplicationKeysTest, MuteSwitchesTheTitlesSoundRecordAndItsIcon) {
    PrivateUserDefault::setSound(true);
    runScene(TitleScene::createScene(false));
    ASSERT_NE(soundIcon(), nullptr);
    // Index 0 is the icon for sound on, index 1 for sound off.
    EXPECT_EQ(soundIcon()->getSelectedIndex(), 0);

    program_.toggleSound();
    EXPECT_FALSE(PrivateUserDefault::getSound());
    EXPECT_EQ(soundIcon()->getSelectedIndex(), 1);
    EXPECT_TRUE(musicStopped());
    EXPECT_NE(records().find(R"(key="Quillora_Sound" type="bool">false<)"), std::string::npos) << records();

    // Without this the stop recorded by the first toggle would still be in the list and the
    // musicStopped() check below would fail.
    engine::AudioEngine::clearRecordedCalls();
    program_.toggleSound();
    EXPECT_TRUE(PrivateUserDefault::getSound());
    EXPECT_EQ(soundIcon()->getSelectedIndex(), 0);
    EXPECT_FALSE(musicStopped()) << "turning sound on starts no music";
    EXPECT_NE(records().find(R"(key="Quillora_Sound" type="bool">true<)"), std::string::npos);
}

TEST_F(ApplicationKeysTest, MuteWorksOnAnyScreen) {
    PrivateUserDefault::setSound(true);
    // No title scene is running here, so the toggle has to change the record without an icon to
    // update.
    runScene(GameScene::createScene(static_cast<_GameMode>(0), 1, false));
    program_.toggleSound();
    EXPECT_FALSE(PrivateUserDefault::getSound());
}

TEST_F(ApplicationKeysTest, PauseStopsARunInProgressOnly) {
    runScene(GameScene::createScene(static_cast<_GameMode>(0), 1, false));
    auto* game = findFirst<GameScene>();
    ASSERT_NE(game, nullptr);
    program_.pauseRun();  // the help card is still up: nothing to pause
    EXPECT_EQ(game->getChildByTag(GameScene::kTagPause), nullptr);
    // With the help card removed and the game started, a run is in progress, and the same
    // pauseRun() call that did nothing above must now act.
    game->removeChildByTag(GameScene::kTagHelp, true);
    game->startGame();
    step();
    program_.pauseRun();
    EXPECT_NE(game->getChildByTag(GameScene::kTagPause), nullptr);
    // Both effects are checked: the pause layer is on the scene and the director itself has
    // stopped.
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
}

TEST_F(ApplicationKeysTest, OnTheStageSelectPauseStaysAndBackLeaves) {
    runScene(SelectScene::createScene(static_cast<_GameMode>(0)));
    // Kept for comparing addresses only; once back() has left the scene it may be gone and must
    // not be used.
    engine::Scene* select = engine::Director::getInstance()->getRunningScene();
    program_.pauseRun();
    // Sixty steps leave time for a scene change to show, so the check does not pass merely because
    // one was still under way.
    step(60);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), select);
    program_.back();
    step(60);
    EXPECT_NE(engine::Director::getInstance()->getRunningScene(), select);
}

}  // namespace
