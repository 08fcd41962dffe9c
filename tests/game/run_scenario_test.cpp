// Whole games in the headless engine, from start-up's title onwards: the challenge run of a fresh install,
// ordinary runs of stage 1 flown through the bar pairs by a pilot that reads the stage, the clear and the
// retry, the worlds on the way to a far goal, and the background during and after a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "App/GameApplication.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/BackLayer.h"
#include "Game/Layers/EndingLayer.h"
#include "Game/Layers/FrontLayer.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/PauseLayer.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/SplashLayer.h"
#include "Game/Layers/Stage1Layer.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "Tutorial/TutorialScene.h"
#include "Tutorial/TutorialSkipLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/PhysicsShapeCache.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/GameFixture.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kFadeFrames = 60;  // the longest screen change, 0.8 s, with room to spare
constexpr int kHelpFrames = 10;  // the help card fades for 0.1 s before the run starts
constexpr int kEndFrames = 31;   // the ending comes 0.5 s after the end of a run
constexpr int kHeadTag = 51;     // the head is the stage's first child under this tag

// A null node, a node that is no sprite and a sprite without a frame give an empty string, so the
// callers can compare names without checking first.
std::string frameName(const engine::Node* node) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : std::string();
}

// Flies the head through the openings: one touch decision per frame, from the head's height and speed and
// the opening of the pair it has to pass next.
class Pilot {
public:
    explicit Pilot(float headroom = 0.f) : headroom_(headroom) {}

    // Sets the finger for the coming frame.
    void decide(const Stage1Layer* stage) {
        const engine::Node* head = stage->getChildByTag(kHeadTag);
        if (!head)
            return;
        const float y = head->getPositionY();
        // The speed is the change in height since the last call, in points per frame, so decide
        // has to be called once before each step. The first call has no earlier height and takes
        // 0.
        const float v = std::isnan(lastY_) ? 0.f : y - lastY_;
        lastY_ = y;
        const float error = target(stage, head->getPositionX()) - y;
        // Bang-bang with the distance the head needs to stop at 0.1 a frame.
        const float stopping = 5.f * v * v + std::fabs(v);
        bool press;
        // Under the target it climbs until the braking distance reaches that height. Otherwise it
        // lets the head fall and presses once the braking distance says that it would drop too
        // far.
        if (error > 0.f)
            press = !(v > 0.f && stopping >= error);
        else
            press = v < 0.f && stopping >= -error;
        setTouch(press);
    }
    // Has to follow the last decide of a flight, or the finger stays down during the taps and
    // waits that come after.
    void release() { setTouch(false); }

private:
    // The middle of the opening of the first pair whose bars the head has not left behind.
    float target(const Stage1Layer* stage, float headX) const {
        const engine::Sprite* next = nullptr;
        // The bars come in pairs with the upper one at the even index, so a step of two looks at
        // one bar of each pair.
        for (size_t i = 0; i < stage->getBars().size(); i += 2) {
            const engine::Sprite* upper = stage->getBars()[i];
            // The 3 points of slack keep a pair as the target until its right edge is clearly
            // behind the head. Turning to the next opening sooner could steer the head into the
            // bar it is still passing.
            if (upper->getBoundingBox().getMaxX() + 3.f < headX)
                continue;
            if (!next || upper->getPositionX() < next->getPositionX())
                next = upper;
        }
        // With no pair ahead it holds the middle of the screen.
        if (!next)
            return H / 2;
        // The lower edge of the upper bar less half the gap is the middle of the opening.
        return next->getBoundingBox().getMinY() - stage->getBarGap() / 2 + headroom_;
    }
    // Dispatches on a change only, so that a Began is followed by its Ended and not by a second
    // Began with the same id.
    void setTouch(bool down) {
        if (down == touching_)
            return;
        touching_ = down;
        engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(
            down ? engine::TouchPhase::Began : engine::TouchPhase::Ended, 0, engine::Vec2(W / 2, H / 2));
    }

    float headroom_;
    // NAN marks that no height has been seen yet. The value belongs to one run: taken into
    // another, it would give a false speed in the first frame.
    float lastY_ = NAN;
    bool touching_ = false;
};

class RunScenarioTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // Start-up sets these itself.
        engine::FileUtils::getInstance()->setSearchPaths({});
        // Frames and shapes sit in shared caches, and leftovers from elsewhere could hide
        // something that start-up fails to load.
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
    }
    void TearDown() override {
        engine::PhysicsShapeCache::getInstance()->removeAllShapes();
        GameFixture::TearDown();
    }

    // An ASSERT_* in a helper returns from that helper and not from the test, so the tests check
    // the nodes they go on to use.
    void launch() {
        // The guided practice has scenarios of its own; these runs go straight to play.
        PrivateUserDefault::setIsTutorialDone(true);
        ASSERT_TRUE(app_.applicationDidFinishLaunching());
        step();
    }
    // Screens are told apart by the tag of the running scene's direct child, 1 for the title and 2
    // for the game, so asking for a screen that isn't up gives null.
    static engine::Node* content(int tag) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? scene->getChildByTag(tag) : nullptr;
    }
    // Looks the scene up on each call, so after a retry it gives the new run and not the old one.
    static GameScene* game() { return dynamic_cast<GameScene*>(content(2)); }
    static Stage1Layer* stage1() { return game() ? dynamic_cast<Stage1Layer*>(game()->getStage()) : nullptr; }
    void tapNode(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        tap(worldCenter(node));
    }
    // From the title: the stage button, then the stage's button on the select screen.
    void startFromSelect(int stage) {
        // The first child of this menu leads to the stage selection and the second to the
        // challenge run. On the select screen a button's tag is its stage number.
        engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
        ASSERT_NE(menu, nullptr);
        tapNode(menu->getChildren().at(0));
        // 0.8 s is 48 frames, so the change is over before the next tap, which needs the new
        // screen.
        step(kFadeFrames);
        ASSERT_NE(dynamic_cast<SelectScene*>(content(SelectScene::kTagSelectScene)), nullptr);
        tapNode(findByTags({SelectScene::kTagSelectScene, SelectScene::kTagStageMenu, stage}));
        step(kFadeFrames);
        ASSERT_NE(game(), nullptr);
    }
    void dismissHelp() {
        tap(engine::Vec2(W / 2, H / 2));
        step(kHelpFrames);
    }
    // Whole lines have to match, arguments included, so sendStartTracking(1) and
    // sendStartTracking(2) are counted apart.
    int countHost(const std::string& line) const {
        const std::vector<std::string> lines = hostLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    int countLog(const std::string& line) const {
        const std::vector<std::string> lines = logLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    static int coins() {
        const auto& calls = engine::AudioEngine::recordedCalls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.rfind("playEffect coin03.mp3", 0) == 0;
        }));
    }

    // Flies until the score reaches `target` or the run ends; checks every point as it comes.
    void flyTo(int target, Pilot& pilot, int frameLimit = 20000) {
        // A crash isn't reported here: the loop just ends, and the callers compare the score with
        // their target to find out.
        GameScene* scene = game();
        Stage1Layer* stage = stage1();
        ASSERT_NE(stage, nullptr);
        for (int frame = 0; frame < frameLimit && scene->getScore() < target && !scene->getIsGameOver();
             ++frame) {
            // The score and the coins are read before the step, so that what changes can be put
            // down to this one frame.
            const int before = scene->getScore();
            const int coinsBefore = coins();
            pilot.decide(stage);
            step();
            if (scene->getScore() == before)
                continue;
            // One frame may bring one point and no more.
            ASSERT_EQ(scene->getScore(), before + 1);
            // Scored in the first frame the head is past a pair's middle.
            const float headX = stage->getChildByTag(kHeadTag)->getPositionX();
            bool atMiddle = false;
            for (size_t i = 0; i < stage->getBars().size(); i += 2) {
                // The upper limit of 2 points is what makes this the first frame past the middle:
                // a point given later would find the head further on.
                const float d = headX - stage->getBars()[i]->getPositionX();
                atMiddle = atMiddle || (d > 0.f && d <= 2.f);
            }
            EXPECT_TRUE(atMiddle) << "point " << scene->getScore() << " at x " << headX;
            EXPECT_EQ(scene->getScoreLabel()->getString(), std::to_string(scene->getScore()));
            EXPECT_EQ(coins(), coinsBefore + 1);
            // A challenge run has no gauge, so it is checked where there is one.
            if (auto* gauge =
                    dynamic_cast<engine::ProgressTimer*>(scene->getChildByTag(GameScene::kTagGauge))) {
                // Both sides are cut to whole percents: 7 of 30 is 23.3 and is compared as 23.
                EXPECT_EQ(static_cast<int>(gauge->getPercentage()),
                          scene->getScore() * 100 / scene->getGoal());
            }
        }
    }

    void expectTitleIconAdLast() const {
        // The title has to be up first. Then the last icon ad line of the whole host log decides,
        // so earlier requests from other screens are allowed.
        ASSERT_NE(dynamic_cast<TitleScene*>(content(1)), nullptr);
        std::vector<std::string> ads;
        for (const std::string& line : hostLines()) {
            if (line.rfind("showIconAd(", 0) == 0)
                ads.push_back(line);
        }
        ASSERT_FALSE(ads.empty());
        EXPECT_EQ(ads.back(), "showIconAd(1)");
    }

    GameApplication app_;
};

TEST_F(RunScenarioTest, AFreshInstallPlaysAChallengeRunThatFallsOutOfTheBottom) {
    launch();
    auto* title = dynamic_cast<TitleScene*>(content(1));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getBestScoreLabel(), nullptr);
    EXPECT_EQ(title->getBestScoreLabel()->getString(), "");

    engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
    ASSERT_NE(menu, nullptr);
    tapNode(menu->getChildren().at(1));
    step(kFadeFrames);
    GameScene* scene = game();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(PrivateUserDefault::getIsChallengeMode());
    EXPECT_EQ(scene->getStageId(), 1);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagGauge), nullptr);
    auto* help = dynamic_cast<HelpLayer*>(scene->getChildByTag(GameScene::kTagHelp));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(frameName(help->getChildByTag(HelpLayer::kTagCard)), "help_normal_jp.png");

    dismissHelp();
    EXPECT_TRUE(scene->getIsGameStart());
    // No finger is put down, so the head falls by itself; the limit keeps a head that doesn't die
    // from hanging the test.
    for (int frame = 0; frame < 200 && !scene->getIsGameOver(); ++frame)
        step();
    ASSERT_TRUE(scene->getIsGameOver());
    EXPECT_FALSE(scene->getCanRevive()) << "out of the bottom";
    EXPECT_EQ(scene->getScore(), 0);

    step(kEndFrames);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagRevive), nullptr);
    auto* ending = dynamic_cast<EndingLayer*>(scene->getChildByTag(GameScene::kTagEnding));
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(frameName(ending->getChildByTag(EndingLayer::kTagResult)), "main_gameover_jp.png");

    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalPlayCount(), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalScore(), 0);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 0);
    EXPECT_EQ(countHost("reportScore(0, 0)"), 1);
    EXPECT_EQ(countHost("sendStartTracking(1)"), 1);
}

TEST_F(RunScenarioTest, AnOrdinaryRunPassesPairsClearsAndRetryStartsTheNextStage) {
    launch();
    startFromSelect(1);
    GameScene* scene = game();
    EXPECT_FALSE(PrivateUserDefault::getIsChallengeMode());
    // 30 is the goal of a stage that has not been cleared yet; two clears raise it to 90, as the
    // run to the far goal shows.
    ASSERT_EQ(scene->getGoal(), 30);
    dismissHelp();

    Pilot pilot;
    flyTo(30, pilot);
    ASSERT_EQ(scene->getScore(), 30) << "the pilot hit a bar";
    ASSERT_FALSE(scene->getIsGameOver());

    // The clear follows half a second after the goal, while the head flies on.
    int framesToClear = 0;
    // The pilot has to keep flying during the wait, since a crash in this half second would end
    // the run before the clear.
    while (!scene->getIsGameOver() && framesToClear < 40) {
        pilot.decide(stage1());
        step();
        ++framesToClear;
    }
    pilot.release();
    ASSERT_TRUE(scene->getIsSuccess());
    // Half a second is 30 frames, with one frame of play on either side.
    EXPECT_GE(framesToClear, 29);
    EXPECT_LE(framesToClear, 31);
    EXPECT_EQ(PrivateUserDefault::getUnlockedStage(), 2);
    EXPECT_EQ(PrivateUserDefault::getClearCount(1), 1);
    EXPECT_EQ(PrivateUserDefault::getTotalClearCount(), 1);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 30);
    EXPECT_EQ(countHost("sendClearTracking(1)"), 1);
    EXPECT_EQ(countHost("reportAchievement(1)"), 1);
    EXPECT_EQ(countLog("achievement : 1"), 1);

    step(kEndFrames);
    auto* ending = dynamic_cast<EndingLayer*>(scene->getChildByTag(GameScene::kTagEnding));
    ASSERT_NE(ending, nullptr);
    EXPECT_EQ(frameName(ending->getChildByTag(EndingLayer::kTagResult)), "main_clear_jp.png");
    EXPECT_EQ(countHost("reportScore(30, 1)"), 1);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);

    // A prompt may have been laid over the ending; close it before pressing retry.
    ending->closeSplashLayer();
    auto* menu = dynamic_cast<engine::Menu*>(ending->getChildByTag(EndingLayer::kTagMenu));
    ASSERT_NE(menu, nullptr);
    const engine::Node* retry = nullptr;
    // Found by its picture, so the button's place in the menu doesn't matter.
    for (const engine::Node* child : menu->getChildren()) {
        const auto* item = dynamic_cast<const engine::MenuItemSprite*>(child);
        if (item && frameName(item->getNormalImage()) == "ending_btn_1_jp.png")
            retry = item;
    }
    tapNode(retry);
    step(kFadeFrames);
    ASSERT_NE(game(), nullptr);
    // The old scene may be gone by now, so its pointer is compared here and not followed.
    EXPECT_NE(game(), scene);
    EXPECT_EQ(game()->getStageId(), 2);
    EXPECT_EQ(countHost("sendStartTracking(2)"), 0) << "a retry asks for the interstitial instead";
}

TEST_F(RunScenarioTest, WorldsChangeAtThirtyAndSixtyOnTheWayToAFarGoal) {
    // Saved before the launch, so that the run started later finds them.
    PrivateUserDefault::setClearCount(1, 2);
    PrivateUserDefault::setUnlockedStage(2);
    launch();
    startFromSelect(1);
    GameScene* scene = game();
    ASSERT_EQ(scene->getGoal(), 90);
    dismissHelp();
    Stage1Layer* stage = stage1();
    auto* back = dynamic_cast<BackLayer*>(scene->getChildByTag(GameScene::kTagBack));
    auto* front = dynamic_cast<FrontLayer*>(scene->getChildByTag(GameScene::kTagFront));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);

    Pilot pilot;
    // Each change is looked at from both sides, at 29 and 30 and at 59 and 60. Skins count from 0
    // and worlds from 1, so 60 points mean skin 2 and world 3.
    const struct {
        int score;
        int skin;
    } worlds[] = {{29, 0}, {30, 1}, {59, 1}, {60, 2}};
    for (const auto& w : worlds) {
        // The same pilot flies all four stretches, so its last height and its finger carry over
        // from one to the next without a jump.
        flyTo(w.score, pilot);
        ASSERT_EQ(scene->getScore(), w.score) << "the pilot hit a bar";
        const SkinTable::Skin& skin = SkinTable::skin(w.skin);
        EXPECT_EQ(scene->getWorld(), w.skin + 1);
        EXPECT_EQ(stage->getChildByTag(kHeadTag)->getColor(), skin.mainColor) << w.score;
        for (const engine::Sprite* bar : stage->getBars()) {
            // Only the goal's pairs and the best's pair stand out, and those come later.
            EXPECT_EQ(bar->getColor(), skin.mainColor) << w.score;
        }
        auto* gauge = dynamic_cast<engine::ProgressTimer*>(scene->getChildByTag(GameScene::kTagGauge));
        ASSERT_NE(gauge, nullptr);
        EXPECT_EQ(gauge->getSprite()->getColor(), skin.goalColor) << w.score;
        EXPECT_EQ(back->getSkin(), w.skin);
        EXPECT_EQ(front->getSkin(), w.skin);
    }

    // Two worlds passed, yet with no video on this host the death leads straight to the ending.
    EXPECT_EQ(scene->getReviveStock(), 2);
    // With the finger up the head falls to its death, and the limit of 300 frames guards the loop.
    pilot.release();
    for (int frame = 0; frame < 300 && !scene->getIsGameOver(); ++frame)
        step();
    ASSERT_TRUE(scene->getIsGameOver());
    step(kEndFrames);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagRevive), nullptr);
    EXPECT_NE(scene->getChildByTag(GameScene::kTagEnding), nullptr);
    EXPECT_EQ(PrivateUserDefault::getBestScore(1), 60);
    EXPECT_EQ(countHost("reportScore(60, 1)"), 1);
}

TEST_F(RunScenarioTest, AFingerHeldIntoTheBackgroundIsLetGoOfOnContinue) {
    launch();
    startFromSelect(1);
    GameScene* scene = game();
    dismissHelp();
    Stage1Layer* stage = stage1();
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(engine::TouchPhase::Began, 0, engine::Vec2(W / 2, H / 2));
    step(5);

    // As the program goes away: the system takes the finger, then the run pauses.
    dispatcher->cancelAllTouches();
    app_.applicationDidEnterBackground();
    step(5);
    app_.applicationWillEnterForeground();
    step(5);
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(GameScene::kTagPause));
    ASSERT_NE(pause, nullptr);
    // Calls the button's method directly, so that no tap is sent which could itself put a finger
    // down or lift it.
    pause->restartTouched();
    // One frame lets the run take up again before the height is read. Over the next 20 a head that
    // still counted as held would climb instead of falling.
    step(1);
    const float y = stage->getChildByTag(kHeadTag)->getPositionY();
    step(20);
    EXPECT_LT(stage->getChildByTag(kHeadTag)->getPositionY(), y) << "no finger is down, so the head falls";
}

// Every way back to the title ends with the title's icon ad, whatever the screen that left asked for.
TEST_F(RunScenarioTest, BackFromTheSelectTheTitlesIconAdIsTheLastWord) {
    launch();
    engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
    ASSERT_NE(menu, nullptr);
    tapNode(menu->getChildren().at(0));
    step(kFadeFrames);
    auto* select = dynamic_cast<SelectScene*>(content(SelectScene::kTagSelectScene));
    ASSERT_NE(select, nullptr);
    // Called directly, so the way back is tried without depending on where the button lies.
    select->homeTouched();
    step(kFadeFrames);
    expectTitleIconAdLast();
}

TEST_F(RunScenarioTest, BackFromAnEndingTheTitlesIconAdIsTheLastWord) {
    launch();
    startFromSelect(1);
    dismissHelp();
    GameScene* scene = game();
    // Left without a touch, the head falls and the run ends by itself.
    for (int frame = 0; frame < 300 && !scene->getIsGameOver(); ++frame)
        step();
    step(kEndFrames);
    auto* ending = dynamic_cast<EndingLayer*>(scene->getChildByTag(GameScene::kTagEnding));
    ASSERT_NE(ending, nullptr);
    ending->closeSplashLayer();
    ending->titleTouched();
    step(kFadeFrames);
    expectTitleIconAdLast();
}

TEST_F(RunScenarioTest, BackFromTheTutorialsSkipCardTheTitlesIconAdIsTheLastWord) {
    launch();
    tapNode(findByTags({1, TitleScene::kTagIconMenu, TitleScene::kTagTutorial}));
    step(kFadeFrames);
    tap(engine::Vec2(W / 2, H / 2));  // away with the how-to card, which covers the skip button
    step(kFadeFrames);
    engine::Node* skip = findByTags({TutorialScene::kTagTutorialScene, TutorialScene::kTagSkipMenu});
    ASSERT_NE(skip, nullptr);
    ASSERT_FALSE(skip->getChildren().empty());
    tapNode(skip->getChildren().at(0));
    // Half a second for the skip card to be laid over the tutorial.
    step(30);
    auto* card = dynamic_cast<TutorialSkipLayer*>(
        findByTags({TutorialScene::kTagTutorialScene, TutorialScene::kTagSkip}));
    ASSERT_NE(card, nullptr);
    card->endTouched();
    step(kFadeFrames);
    expectTitleIconAdLast();
}

TEST_F(RunScenarioTest, TheBackgroundPausesARunAndClosesAPromptAfterIt) {
    launch();
    startFromSelect(1);
    GameScene* scene = game();
    dismissHelp();
    step(20);
    Stage1Layer* stage = stage1();
    const float headX = stage->getChildByTag(kHeadTag)->getPositionX();

    app_.applicationDidEnterBackground();
    step(5);
    app_.applicationWillEnterForeground();
    // Coming to the foreground doesn't resume the run: after 30 more frames the pause layer is
    // there and the head is still at the same x. It moves again once restartTouched has been
    // called.
    step(30);
    auto* pause = dynamic_cast<PauseLayer*>(scene->getChildByTag(GameScene::kTagPause));
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_FLOAT_EQ(stage->getChildByTag(kHeadTag)->getPositionX(), headX);

    pause->restartTouched();
    step(3);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_GT(stage->getChildByTag(kHeadTag)->getPositionX(), headX);

    // After the run, going away closes an open prompt and lays no pause layer.
    for (int frame = 0; frame < 300 && !scene->getIsGameOver(); ++frame)
        step();
    step(kEndFrames);
    auto* ending = dynamic_cast<EndingLayer*>(scene->getChildByTag(GameScene::kTagEnding));
    ASSERT_NE(ending, nullptr);
    // Laid by hand, because a prompt doesn't have to appear on its own after a run.
    ending->setSplash(SplashLayer::kTypeTweet);
    ASSERT_NE(ending->getChildByTag(EndingLayer::kTagSplash), nullptr);
    app_.applicationDidEnterBackground();
    // Checked without a step in between, so the prompt has to be gone by the time the background
    // call returns.
    EXPECT_EQ(ending->getChildByTag(EndingLayer::kTagSplash), nullptr);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagPause), nullptr);
    app_.applicationWillEnterForeground();
}

}  // namespace
