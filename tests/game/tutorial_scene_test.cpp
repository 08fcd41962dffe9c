/*
 * Drives the tutorial screen through a running engine and checks what a player and the host would
 * notice. The fixture opens the tutorial, taps at world positions and steps frames, while the
 * tests read nodes by tag, host log lines, recorded audio calls and stored flags. The usual course
 * is open, dismiss the help card, fly, end the game, then leave for the target screen, and each
 * stage needs enough frames stepped before the next one can be tapped. Skip buttons cut that
 * course short, from the help card or from a question that pauses the flight. Two parameterized
 * groups cover where the tutorial leads and how the title leads into it.
 */
#include "Tutorial/TutorialScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/SelectScene.h"
#include "Menu/TitleScene.h"
#include "Tutorial/TutorialLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "tests/support/GameFixture.h"

namespace {

// At 60 frames a second 0.175 s is 10.5 frames, so 11 complete the bounce and the twelfth is the
// spare one.
constexpr int kBounceFrames = 12;  // the skip button's 0.175 s bounce, and a frame
// 0.1 s is 6 frames; the other two are slack for the frame in which the fade starts and the one
// that ends it.
constexpr int kCloseFrames = 8;    // the help card's 0.1 s fade
// 0.3 s is 18 frames, so 12 are left over for the new screen to take its place.
constexpr int kLeaveFrames = 30;   // the 0.3 s fade to the next screen
constexpr int kTitleFadeFrames = 60;
const engine::Vec2 kFree(250.f, 60.f);  // on no button

// Gives an empty string for a null node, a node that is no sprite and a sprite without a frame. A
// comparison with a picture name then fails as an ordinary expectation instead of crashing the
// test run.
std::string frameOf(const engine::Node* node) {
    auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getSpriteFrame() ? sprite->getSpriteFrame()->getName() : std::string();
}

class TutorialSceneTest : public testing_support::GameFixture {
protected:
    // The result is looked up in the running scene, not taken from createScene, whose node is a
    // wrapper around the tutorial. It is a plain pointer that must not be used once the tutorial
    // has been left, and it is null if the tutorial did not come up.
    TutorialScene* open(int target = TutorialScene::kTransitionTitle) {
        runScene(TutorialScene::createScene(target));
        return tutorial();
    }
    // Searches again on every call and yields null when another screen is running, so it doubles
    // as the check that the tutorial has gone.
    static TutorialScene* tutorial() {
        return dynamic_cast<TutorialScene*>(findByTags({TutorialScene::kTagTutorialScene}));
    }
    // A tap on the help card, and its fade.
    void startFlight() {
        // The frames matter: tests that call this go on to expect the card removed, the flight
        // running and the scene's skip button enabled.
        tap(kFree);
        step(kCloseFrames);
    }
    // Follows the tags down from the running scene to a menu and taps its first child. The bounce
    // has to finish before the button's effect can be checked. A failed ASSERT leaves only this
    // helper, not the test that called it.
    void tapSkipOf(std::initializer_list<int> menuTags) {
        engine::Node* menu = findByTags(menuTags);
        ASSERT_NE(menu, nullptr);
        tap(worldCenter(menu->getChildren().at(0)));
        step(kBounceFrames);
    }
    void tapSceneSkip() { tapSkipOf({TutorialScene::kTagTutorialScene, TutorialScene::kTagSkipMenu}); }
    void tapHelpSkip() {
        tapSkipOf(
            {TutorialScene::kTagTutorialScene, TutorialScene::kTagHelp, TutorialHelpLayer::kTagSkipMenu});
    }
    // Answer 0 is No and answer 1 is Yes. No frames are stepped after the tap, because the callers
    // expect the answer to have taken effect already, while the question still had the director
    // paused.
    void tapSkipAnswer(size_t index) {
        engine::Node* menu = findByTags(
            {TutorialScene::kTagTutorialScene, TutorialScene::kTagSkip, TutorialSkipLayer::kTagMenu});
        ASSERT_NE(menu, nullptr);
        tap(worldCenter(menu->getChildren().at(index)));
    }
    // Compares whole lines, arguments included, so "showIconAd(0)" would not count a call made
    // with another value.
    int countHost(const std::string& line) const {
        const std::vector<std::string> lines = hostLines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    // Matches by prefix, so arguments recorded after the file name do not matter. Searching
    // backwards from position 0 can only hit at the very start, which makes this a "starts with"
    // test.
    static int countAudio(const std::string& prefix) {
        const auto& calls = engine::AudioEngine::recordedCalls();
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
    }
    static engine::Node* child(int tag) { return tutorial() ? tutorial()->getChildByTag(tag) : nullptr; }
    // A missing tutorial or menu reads as disabled instead of being dereferenced.
    static bool skipEnabled() {
        auto* menu = dynamic_cast<engine::Menu*>(child(TutorialScene::kTagSkipMenu));
        return menu && menu->isEnabled();
    }
};

// Because each child's z-order equals its tag, the tag numbers also fix the drawing order: a
// higher tag covers a lower one. Renumbering a tag therefore changes what is drawn on top.
TEST_F(TutorialSceneTest, BuildsItsChildrenWithZOrderEqualToTag) {
    TutorialScene* scene = open();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getLocalZOrder(), TutorialScene::kTagTutorialScene);
    for (int tag : {1, 2, 3, 7, 8, 9, 10}) {
        engine::Node* node = scene->getChildByTag(tag);
        ASSERT_NE(node, nullptr) << tag;
        EXPECT_EQ(node->getLocalZOrder(), tag);
    }
    // These tags must have no node right after opening; a child created too early would show up
    // here.
    for (int tag : {4, 11, 12})
        EXPECT_EQ(scene->getChildByTag(tag), nullptr) << tag;
    EXPECT_NE(scene->getTutorialLayer(), nullptr);
    engine::Node* background = scene->getChildByTag(TutorialScene::kTagBackground);
    EXPECT_EQ(background->getColor(), engine::Color3B::WHITE);
    EXPECT_EQ(background->getOpacity(), 255);
    EXPECT_FLOAT_EQ(background->getContentSize().height, 480.f);
    EXPECT_EQ(frameOf(scene->getChildByTag(3)), "tutorial_finger_1.png");
    EXPECT_EQ(frameOf(scene->getChildByTag(8)), "tutorial_text_tutorial_jp.png");
}

TEST_F(TutorialSceneTest, LaysOutTheHeadsUpPicturesFromTheCorners) {
    TutorialScene* scene = open();
    ASSERT_NE(scene, nullptr);
    engine::Node* skipMenu = scene->getSkipMenu();
    ASSERT_NE(skipMenu, nullptr);
    // A bounding box is given in the parent's coordinates, here the menu's, so its origin has to
    // be converted before it can be compared with screen edges. The size is carried over as it is,
    // which holds while no ancestor is scaled.
    const engine::Rect skip = skipMenu->getChildren().at(0)->getBoundingBox();
    const engine::Rect skipWorld(skipMenu->convertToWorldSpace(skip.origin), skip.size);
    EXPECT_NEAR(skipWorld.getMinX(), 12.5f, 1e-3f);
    // The upper edge lies 15 points below the top of a 480 point screen, at 465.
    EXPECT_NEAR(skipWorld.getMaxY(), 480.f - 15.f, 1e-3f);

    engine::Node* badge = scene->getChildByTag(TutorialScene::kTagStatus);
    // The badge mirrors the skip button: 12.5 points from the right edge, so its box ends at x =
    // 307.5. It is a direct child of the scene and needs no conversion.
    EXPECT_NEAR(badge->getBoundingBox().getMaxX(), 320.f - 12.5f, 1e-3f);
    EXPECT_NEAR(badge->getBoundingBox().getMaxY(), 480.f - 15.f, 1e-3f);
    EXPECT_EQ(badge->getOpacity(), 0);

    engine::Node* finger = scene->getChildByTag(TutorialScene::kTagFinger);
    // Half of the 320 point width and a fifth of the 480 point height.
    EXPECT_EQ(finger->getPosition(), engine::Vec2(160.f, 96.f));
    EXPECT_EQ(finger->getOpacity(), 0);

    engine::Label* score = scene->getScoreLabel();
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "0");
    EXPECT_FALSE(score->isVisible());
    // The right edge is checked instead of the position, so the margin of 15 points (320 - 15 =
    // 305) is tested whatever the width of the digits.
    EXPECT_NEAR(score->getBoundingBox().getMaxX(), 305.f, 1e-3f);
    EXPECT_NEAR(score->getBoundingBox().getMinY(), skipMenu->getPositionY() - 10.f, 1e-3f);

    // The help card's own skip button covers the scene's, which waits disabled below it.
    engine::Node* helpMenu =
        scene->getChildByTag(TutorialScene::kTagHelp)->getChildByTag(TutorialHelpLayer::kTagSkipMenu);
    ASSERT_NE(helpMenu, nullptr);
    EXPECT_EQ(helpMenu->getPosition(), skipMenu->getPosition());
    EXPECT_FALSE(skipEnabled());
}

// Uses create without running the scene, so no frame passes and nothing is entered. That pins the
// flag to creation: a player who quits halfway will not be sent here again.
TEST_F(TutorialSceneTest, OpeningRecordsTheTutorialAsDoneAtOnce) {
    // Relies on the fixture starting with the flag unset; otherwise the later expectation would
    // prove nothing.
    ASSERT_FALSE(PrivateUserDefault::getIsTutorialDone());
    TutorialScene* scene = TutorialScene::create(TutorialScene::kTransitionGame);
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(PrivateUserDefault::getIsTutorialDone());
    EXPECT_EQ(scene->getTransitionScene(), TutorialScene::kTransitionGame);
}

// Exact counts catch a report sent twice as well as one never sent. The clear tracking has to stay
// at zero until the course ends in success.
TEST_F(TutorialSceneTest, EnteringHidesTheIconAdAndSendsTheStartTracking) {
    open();
    EXPECT_EQ(countHost("showIconAd(0)"), 1);
    EXPECT_EQ(countHost("sendStartTracking(99999)"), 1);
    EXPECT_EQ(countHost("sendClearTracking(99999)"), 0);
}

TEST_F(TutorialSceneTest, TheCourseStandsStillUntilTheHelpCardIsTapped) {
    TutorialScene* scene = open();
    TutorialLayer* course = scene->getTutorialLayer();
    // Taken by value, so it keeps the starting position while the player moves.
    const engine::Vec2 start = course->getPlayer()->getPosition();
    // Half a second without a tap. The position must be exactly equal afterwards, not merely
    // close.
    step(30);
    EXPECT_EQ(course->getPlayer()->getPosition(), start);
    EXPECT_FALSE(scene->getIsGameStart());

    startFlight();
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagHelp), nullptr);
    EXPECT_TRUE(scene->getIsGameStart());
    EXPECT_TRUE(skipEnabled());
    // Ten frames are enough for the player to have moved right and for the finger to have reached
    // full opacity.
    step(10);
    EXPECT_GT(course->getPlayer()->getPositionX(), start.x);
    // The badge blinks and the finger fades in and presses.
    engine::Node* badge = scene->getChildByTag(TutorialScene::kTagStatus);
    engine::Node* finger = scene->getChildByTag(TutorialScene::kTagFinger);
    EXPECT_GT(badge->getNumberOfRunningActions(), 0u);
    EXPECT_GT(badge->getOpacity(), 0);
    EXPECT_EQ(finger->getOpacity(), 255);
    // By now 55 frames have passed since the helper returned, and the finger shows its second,
    // pressed picture.
    step(45);
    EXPECT_EQ(frameOf(finger), "tutorial_finger_2.png");
}

// Calls addScore with the help card still up, so counting does not depend on the flight having
// started. The label's text follows the score although the label stays invisible, and each call
// plays one sound.
TEST_F(TutorialSceneTest, AddScoreCountsInTheHiddenLabelWithACoin) {
    TutorialScene* scene = open();
    scene->addScore();
    scene->addScore();
    EXPECT_EQ(scene->getScore(), 2);
    EXPECT_EQ(scene->getScoreLabel()->getString(), "2");
    EXPECT_FALSE(scene->getScoreLabel()->isVisible());
    EXPECT_EQ(countAudio("playEffect coin03.mp3"), 2);
}

TEST_F(TutorialSceneTest, ANewerHintReplacesTheOlderAtOnceAndFadesAway) {
    TutorialScene* scene = open();
    scene->showText("tutorial_text_bottom_jp.png");
    // 40 frames are about 0.67 s, past the 0.5 s fade-in, so the first hint is fully shown when
    // the second arrives. The replacement has to happen inside showText, since no frame is stepped
    // before the checks.
    step(40);
    scene->showText("tutorial_text_enemy_jp.png");
    engine::Node* hint = scene->getChildByTag(TutorialScene::kTagText);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(frameOf(hint), "tutorial_text_enemy_jp.png");
    int hints = 0;
    // Looking up by tag would find one hint even if two were present, so the children are counted.
    // Each comparison adds 0 or 1.
    for (engine::Node* node : scene->getChildren())
        hints += node->getTag() == TutorialScene::kTagText;
    EXPECT_EQ(hints, 1);
    // The top edge sits 105 points below the top of the screen, at 375, whichever picture is
    // shown.
    EXPECT_NEAR(hint->getBoundingBox().getMaxY(), 480.f - 105.f, 1e-3f);
    EXPECT_FLOAT_EQ(hint->getPositionX(), 160.f);
    // 32 frames pass the 30 of the fade-in, so the hint stands at its peak. That peak is 204,
    // which is 80 % of 255, not full opacity.
    step(32);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagText)->getOpacity(), 204);
    // Together with the 32 frames above this makes 132, beyond the 120 frames of the whole 2 s
    // sequence. The hint is looked up again instead of using the old pointer, since its node is
    // removed at the end.
    step(100);  // 0.5 s in, 1 s shown, 0.5 s out
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagText), nullptr);
}

TEST_F(TutorialSceneTest, AnUnknownHintOnlyTakesTheOldOneAway) {
    TutorialScene* scene = open();
    scene->showText("tutorial_text_top_jp.png");
    // Removing the old hint must not depend on the new picture being found: afterwards there is
    // neither the old hint nor an empty node with its tag.
    scene->showText("no_such_picture.png");
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagText), nullptr);
}

TEST_F(TutorialSceneTest, TheCourseEndsOnceAndTheEndingCardFollowsHalfASecondLater) {
    TutorialScene* scene = open();
    startFlight();
    scene->endGame(true);
    // The first result stands. Success stays true, the tracking line is not sent again and no
    // second card is scheduled.
    scene->endGame(false);  // a crash reported after the clear
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_TRUE(scene->getIsSuccess());
    EXPECT_FALSE(skipEnabled());
    // The badge was blinking until now, so ending must also keep the blink from raising its
    // opacity again.
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagStatus)->getOpacity(), 0);
    EXPECT_EQ(countHost("sendClearTracking(99999)"), 1);
    // 29 frames are 0.483 s, just short of the half second; two more make 31 frames, or 0.517 s,
    // just beyond it. The pair brackets the delay to about a frame on either side.
    step(29);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagEnding), nullptr);
    step(2);
    ASSERT_NE(scene->getChildByTag(TutorialScene::kTagEnding), nullptr);
    int endings = 0;
    for (engine::Node* node : scene->getChildren())
        endings += node->getTag() == TutorialScene::kTagEnding;
    EXPECT_EQ(endings, 1);
}

TEST_F(TutorialSceneTest, ACrashSendsNoClearTrackingButShowsTheSameCard) {
    TutorialScene* scene = open();
    startFlight();
    scene->endGame(false);
    EXPECT_FALSE(scene->getIsSuccess());
    step(31);
    auto* ending = dynamic_cast<TutorialEndingLayer*>(scene->getChildByTag(TutorialScene::kTagEnding));
    ASSERT_NE(ending, nullptr);
    // The picture is the "success" one even though the course was lost, so the card does not
    // depend on getIsSuccess. The result shows only in the tracking.
    EXPECT_EQ(frameOf(ending->getChildByTag(TutorialEndingLayer::kTagText)), "tutorial_text_success_jp.png");
    EXPECT_EQ(countHost("sendClearTracking(99999)"), 0);
}

// --- where it leads ---

enum class Screen { Title, Select, Game };

// The target is a plain int, so values outside the known ones can be passed in as well. The name
// becomes part of the test's name and has to be unique and alphanumeric.
struct TargetCase {
    const char* name;
    int target;
    Screen screen;
};

// Takes only the parameter interface from the test library, because the base fixture is already a
// test class and TestWithParam would bring in a second one.
class TutorialTargetTest : public TutorialSceneTest, public ::testing::WithParamInterface<TargetCase> {
protected:
    // Checks the running scene's child by type as well as by tag, since small tags such as 1 and 2
    // could belong to any node. The last line makes sure the tutorial is no longer running.
    void expectArrived() {
        const TargetCase& c = GetParam();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(running, nullptr);
        switch (c.screen) {
            case Screen::Title:
                EXPECT_NE(dynamic_cast<TitleScene*>(running->getChildByTag(1)), nullptr);
                break;
            case Screen::Select:
                EXPECT_NE(dynamic_cast<SelectScene*>(running->getChildByTag(SelectScene::kTagSelectScene)),
                          nullptr);
                break;
            case Screen::Game: {
                auto* game = dynamic_cast<GameScene*>(running->getChildByTag(2));
                ASSERT_NE(game, nullptr);
                // The challenge target leads into play directly, and it has to begin with the
                // first stage.
                EXPECT_EQ(game->getStageId(), 1);
                break;
            }
        }
        EXPECT_EQ(tutorial(), nullptr);
    }
};

TEST_P(TutorialTargetTest, HelpCardSkipLeavesAtOnceForTheTarget) {
    TutorialScene* scene = open(GetParam().target);
    tapHelpSkip();
    // Leaving from the help card marks the course as over without ever having started it.
    EXPECT_FALSE(scene->getIsGameStart());
    EXPECT_TRUE(scene->getIsGameOver());
    EXPECT_GE(countAudio("playEffect btn_tap.mp3"), 1);
    // The tutorial goes away during these frames, so from here on only the director is asked, not
    // the scene pointer.
    step(kLeaveFrames);
    expectArrived();
    EXPECT_TRUE(PrivateUserDefault::getIsTutorialDone());
}

TEST_P(TutorialTargetTest, EndingCardButtonLeadsToTheTarget) {
    TutorialScene* scene = open(GetParam().target);
    startFlight();
    scene->endGame(false);
    // One frame more than the half second delay, since the button does not exist before the card
    // does.
    step(31);
    engine::Node* menu = findByTags(
        {TutorialScene::kTagTutorialScene, TutorialScene::kTagEnding, TutorialEndingLayer::kTagMenu});
    ASSERT_NE(menu, nullptr);
    tap(worldCenter(menu->getChildren().at(0)));
    step(kLeaveFrames);
    expectArrived();
}

// 7 and -1 lie above and below the known targets, and both must fall back to the title exactly as
// 0 does.
INSTANTIATE_TEST_SUITE_P(Targets, TutorialTargetTest,
                         ::testing::Values(TargetCase{"Title", 0, Screen::Title},
                                           TargetCase{"Select", 1, Screen::Select},
                                           TargetCase{"ChallengeRun", 2, Screen::Game},
                                           TargetCase{"UnknownGoesToTitle", 7, Screen::Title},
                                           TargetCase{"NegativeGoesToTitle", -1, Screen::Title}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- skip during the flight ---

TEST_F(TutorialSceneTest, SkipPausesTheFlightBehindTheQuestion) {
    TutorialScene* scene = open();
    startFlight();
    step(20);
    // Drops everything recorded by opening and starting, so that the counts below belong to the
    // skip tap alone.
    engine::AudioEngine::clearRecordedCalls();
    // The helper also steps the button's bounce, so the question is up and the director paused
    // when it returns.
    tapSceneSkip();
    ASSERT_NE(scene->getChildByTag(TutorialScene::kTagSkip), nullptr);
    EXPECT_TRUE(engine::Director::getInstance()->isPaused());
    EXPECT_TRUE(scene->getTutorialLayer()->isPaused());
    EXPECT_FALSE(skipEnabled());
    EXPECT_EQ(countAudio("pauseAllEffects"), 1);
    EXPECT_EQ(countAudio("playEffect btn_tap.mp3"), 1);
    EXPECT_EQ(countAudio("pauseBackgroundMusic"), 1);

    // Everything stands still, the blinking badge too.
    TutorialLayer* course = scene->getTutorialLayer();
    // Has to be read after the pause; read before the tap, it would differ by the frames of the
    // bounce.
    const engine::Vec2 head = course->getPlayer()->getPosition();
    const uint8_t badge = scene->getChildByTag(TutorialScene::kTagStatus)->getOpacity();
    step(30);
    EXPECT_EQ(course->getPlayer()->getPosition(), head);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagStatus)->getOpacity(), badge);
    // Touching the paused flight does nothing.
    tap(kFree);
    EXPECT_FALSE(course->getIsTouching());
}

TEST_F(TutorialSceneTest, NoContinuesThePausedFlight) {
    TutorialScene* scene = open();
    startFlight();
    step(20);
    tapSceneSkip();
    TutorialLayer* course = scene->getTutorialLayer();
    // Read while everything is paused, so any growth afterwards comes from the resumed flight.
    const float x = course->getPlayer()->getPositionX();
    tapSkipAnswer(0);
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagSkip), nullptr);
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    EXPECT_FALSE(course->isPaused());
    EXPECT_TRUE(skipEnabled());
    step(5);
    EXPECT_GT(course->getPlayer()->getPositionX(), x);
    EXPECT_FALSE(scene->getIsGameOver());
}

TEST_F(TutorialSceneTest, YesLeavesThePausedFlightForTheTarget) {
    TutorialScene* scene = open(TutorialScene::kTransitionSelect);
    startFlight();
    tapSceneSkip();
    tapSkipAnswer(1);
    EXPECT_TRUE(scene->getIsGameOver());
    // While the director is paused nothing advances, so the fade stepped next could not finish
    // unless Yes resumed it first.
    EXPECT_FALSE(engine::Director::getInstance()->isPaused());
    step(kLeaveFrames);
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<SelectScene*>(running->getChildByTag(SelectScene::kTagSelectScene)), nullptr);
}

TEST_F(TutorialSceneTest, LeavingBeforeTheEndingCardCancelsIt) {
    TutorialScene* scene = open();
    startFlight();
    scene->endGame(false);
    scene->endTouched();
    step(10);  // still fading out: the card's delay would have run by now
    EXPECT_EQ(scene->getChildByTag(TutorialScene::kTagEnding), nullptr);
}

// --- pictures ---

TEST_F(TutorialSceneTest, TheAtlasIsLoadedWhileTheTutorialLivesAndGoneAfter) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Taken before the tutorial loads its pictures. Equality at the end shows that its own frames
    // went and that no frame belonging to another atlas was removed along with them.
    const size_t before = frames->getFrameCount();
    open();
    EXPECT_TRUE(frames->hasSpriteFrame("tutorial_help_jp.png"));
    EXPECT_NE(engine::TextureCache::getInstance()->getTextureForKey(TutorialScene::kAtlasTexture), nullptr);
    tapHelpSkip();
    step(kLeaveFrames);
    ASSERT_EQ(tutorial(), nullptr);
    for (const char* name : {"tutorial_help_jp.png", "tutorial_btn_skip_jp.png", "tutorial_finger_2.png"})
        EXPECT_FALSE(frames->hasSpriteFrame(name)) << name;
    EXPECT_EQ(frames->getFrameCount(), before);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(TutorialScene::kAtlasTexture), nullptr);
    // The game's own atlases stay.
    EXPECT_TRUE(frames->hasSpriteFrame("main_rope.png"));
}

// --- from the title ---

struct TitleCase {
    // The button index picks a child of the title's main menu, and the remaining fields are what
    // tapping it must lead to. Only Play turns challenge mode on.
    const char* name;
    size_t button;  // 0 stage, 1 play
    int target;
    bool challenge;
};

class TutorialFromTitleTest : public TutorialSceneTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(TutorialFromTitleTest, AFirstStartOpensTheTutorialForWhereThePlayerWasHeading) {
    const TitleCase& c = GetParam();
    runScene(TitleScene::createScene(false));
    engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
    ASSERT_NE(menu, nullptr);
    tap(worldCenter(menu->getChildren().at(c.button)));
    step(kTitleFadeFrames);
    TutorialScene* scene = tutorial();
    ASSERT_NE(scene, nullptr);
    // The tutorial must remember the button: Stage leads to target 1, the stage selection, and
    // Play to target 2, the game.
    EXPECT_EQ(scene->getTransitionScene(), c.target);
    EXPECT_TRUE(PrivateUserDefault::getIsTutorialDone());
    EXPECT_EQ(PrivateUserDefault::getIsChallengeMode(), c.challenge);
}

INSTANTIATE_TEST_SUITE_P(Buttons, TutorialFromTitleTest,
                         ::testing::Values(TitleCase{"Stage", 0, 1, false}, TitleCase{"Play", 1, 2, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialSceneTest, OnceDoneTheTitleButtonsGoStraightOn) {
    // Set before the title is built and tapped, so the same Play button that opened the tutorial
    // above now reaches the game scene under tag 2.
    PrivateUserDefault::setIsTutorialDone(true);
    runScene(TitleScene::createScene(false));
    engine::Node* menu = findByTags({1, TitleScene::kTagMainMenu});
    ASSERT_NE(menu, nullptr);
    tap(worldCenter(menu->getChildren().at(1)));
    step(kTitleFadeFrames);
    EXPECT_EQ(tutorial(), nullptr);
    EXPECT_NE(dynamic_cast<GameScene*>(engine::Director::getInstance()->getRunningScene()->getChildByTag(2)),
              nullptr);
}

}  // namespace
