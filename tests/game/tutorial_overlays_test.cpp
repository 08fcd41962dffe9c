/*
 * Shows the tutorial's help, skip and ending cards in a test scene and checks their layout, their
 * answers to taps and the host calls they cause. A test creates a card with the recording delegate
 * or with null, hangs it up under a tag, taps it with frames stepped in between, and then looks at
 * the delegate's list, the host lines and whether the tag is still in the scene. What the three
 * cards have in common runs through a parameterised fixture. Timing differs: the help card answers
 * after a fade or a bounce, the other two within the tap.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tutorial/TutorialEndingLayer.h"
#include "Tutorial/TutorialHelpLayer.h"
#include "Tutorial/TutorialSkipLayer.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SpriteFrameCache.h"
#include "tests/game/OverlayTestScene.h"

namespace {

// Tags for hanging the cards into the test scene. A closed card is recognised by getChildByTag()
// giving null for its tag, so the three must differ for tests that show several cards.
constexpr int kHelpTag = 10;
constexpr int kEndingTag = 11;
constexpr int kSkipTag = 12;
// The skip button's bounce (0.175 s) and the help card's closing fade (0.1 s), with a frame to spare.
constexpr int kBounceFrames = 12;
// At 60 frames a second the bounce takes 10.5 frames and the fade 6, so both counts reach past the
// end of their animation.
constexpr int kCloseFrames = 8;
const engine::Vec2 kAway(250.f, 60.f);  // on no button of any card

// Answers all three cards and writes down what it heard.
class RecordingDelegate : public TutorialHelpDelegate, public SkipDelegate, public TutorialEndingDelegate {
public:
    // Gives null until a test sets skipMenu. The help card puts its own skip button where this
    // menu stands.
    engine::Menu* getSkipMenu() override { return skipMenu; }
    void startGame() override { calls.push_back("start"); }
    void restartTouched() override { calls.push_back("restart"); }
    // The help card's skip button, the Yes of the skip question and the ending card's button all
    // end up here, so the list tells that the player left but not from which card.
    void endTouched() override { calls.push_back("end"); }

    engine::Menu* skipMenu = nullptr;
    // Kept in order of arrival. Tests compare the whole list, so a call too many fails as surely
    // as a missing one.
    std::vector<std::string> calls;
};

class TutorialOverlaysTest : public overlay_test::OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // The cards' pictures come from this sheet, so it is loaded before a test creates a card.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("tutorial_image.plist");
    }
    // A frame is stepped after the release too, so whatever a card does at once is done when this
    // returns; fades and bounces need further steps.
    void tapAt(const engine::Vec2& point) {
        touchDown(point);
        step();
        touchUp(point);
        step();
    }
    void tapItem(std::initializer_list<int> menuTags, size_t index) {
        engine::Node* menu = findByTags(menuTags);
        // A failed ASSERT leaves this helper and not the test that called it, which goes on
        // without the tap and then fails at its own checks.
        ASSERT_NE(menu, nullptr);
        tapAt(itemCenter(menu, index));
    }
    RecordingDelegate delegate_;
};

// --- every card ---

struct CardCase {
    const char* name;
    int tag;
    // Direct children the card must have. Tag 1 is the dimmer in every case, which the layout test
    // relies on.
    std::vector<int> childTags;
};

class TutorialCardTest : public TutorialOverlaysTest, public ::testing::WithParamInterface<CardCase> {
protected:
    engine::Node* showCard() {
        const int tag = GetParam().tag;
        // The create functions return different types, so the branches are brought together as
        // Node* here. A tag that is neither help nor skip gives the ending card, so a further card
        // needs its own branch before the last return.
        if (tag == kHelpTag)
            return show(TutorialHelpLayer::createWithDelegate(&delegate_), tag);
        if (tag == kSkipTag)
            return show(TutorialSkipLayer::createWithDelegate(&delegate_), tag);
        return show(TutorialEndingLayer::createWithDelegate(&delegate_), tag);
    }
};

TEST_P(TutorialCardTest, DimsTheWholeWindowAndHoldsItsPartsAtZOrderEqualToTag) {
    engine::Node* card = showCard();
    ASSERT_NE(card, nullptr);
    for (int tag : GetParam().childTags) {
        engine::Node* child = card->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getLocalZOrder(), tag);
    }
    auto* dimmer = dynamic_cast<engine::LayerColor*>(card->getChildByTag(1));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getColor(), engine::Color3B::BLACK);
    // 128 of 255 lets about half of the scene below show through.
    EXPECT_EQ(dimmer->getOpacity(), 128);
    EXPECT_FLOAT_EQ(dimmer->getContentSize().width, 320.f);
    EXPECT_FLOAT_EQ(dimmer->getContentSize().height, 480.f);
}

TEST_P(TutorialCardTest, NoTouchReachesWhatLiesBelow) {
    ASSERT_NE(showCard(), nullptr);
    // Two opposite corners and the middle of the 320 by 480 window, so a card that swallowed
    // touches over its picture alone would fail.
    for (const engine::Vec2& point : {engine::Vec2(5, 5), engine::Vec2(160, 240), engine::Vec2(315, 475)}) {
        touchDown(point, 1);
        step();
        touchUp(point, 1);
        step();
    }
    // Both kinds of listener are counted, since a card has to keep touches from those that take
    // them singly and from those that take them all at once.
    EXPECT_EQ(counter->oneByOne, 0);
    EXPECT_EQ(counter->allAtOnce, 0);
}

// The last argument turns the case name into the end of the test name, as in
// Cards/TutorialCardTest.NoTouchReachesWhatLiesBelow/Help. Such names must be unique and may hold
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cards, TutorialCardTest,
                         ::testing::Values(CardCase{"Help", kHelpTag, {1, 2, 3, 4, 5}},
                                           CardCase{"Skip", kSkipTag, {1, 2, 3}},
                                           CardCase{"Ending", kEndingTag, {1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- help card ---

TEST_F(TutorialOverlaysTest, HelpCardHangsItsTitleAboveAndItsTapPictureBelowTheCard) {
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(&delegate_), kHelpTag);
    ASSERT_NE(help, nullptr);
    engine::Node* card = help->getChildByTag(TutorialHelpLayer::kTagCard);
    engine::Node* title = help->getChildByTag(TutorialHelpLayer::kTagTitle);
    engine::Node* start = help->getChildByTag(TutorialHelpLayer::kTagTapToStart);
    EXPECT_EQ(overlay_test::frameName(card), "tutorial_help_jp.png");
    EXPECT_EQ(card->getPosition(), engine::Vec2(160, 240));
    EXPECT_NEAR(title->getBoundingBox().getMinY(), card->getBoundingBox().getMaxY() + 5.f, 1e-3f);
    // Both distances are taken to the picture's lower edge. With a card reaching from 100 to 380
    // the title would begin at 385 and the tap picture at 60.
    EXPECT_NEAR(start->getBoundingBox().getMinY(), card->getBoundingBox().getMinY() - 40.f, 1e-3f);
    EXPECT_FLOAT_EQ(title->getBoundingBox().getMidX(), 160.f);
    EXPECT_GT(start->getNumberOfRunningActions(), 0u);  // it blinks
}

TEST_F(TutorialOverlaysTest, HelpSkipButtonTakesTheSpotOfTheDelegatesSkipMenu) {
    engine::Menu* sceneMenu = engine::Menu::create();
    sceneMenu->setPosition(45.f, 450.f);
    // Set before the card is created, because the card takes the spot of its skip button from the
    // delegate's menu.
    delegate_.skipMenu = sceneMenu;
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(&delegate_), kHelpTag);
    ASSERT_NE(help, nullptr);
    auto* menu = dynamic_cast<engine::Menu*>(help->getChildByTag(TutorialHelpLayer::kTagSkipMenu));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(45.f, 450.f));
    EXPECT_TRUE(menu->isEnabled());
    auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren().at(0));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(overlay_test::frameName(item->getNormalImage()), "tutorial_btn_skip_jp.png");
}

TEST_F(TutorialOverlaysTest, ATapOnTheCardStartsTheFlightAfterTheFadeAndClosesIt) {
    ASSERT_NE(show(TutorialHelpLayer::createWithDelegate(&delegate_), kHelpTag), nullptr);
    // The tap is written out instead of using tapAt(), so that the list can be checked right at
    // the release, before another frame is stepped.
    touchDown(kAway);
    step();
    touchUp(kAway);
    EXPECT_TRUE(delegate_.calls.empty());  // still fading
    step(kCloseFrames);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"start"});
    EXPECT_EQ(scene()->getChildByTag(kHelpTag), nullptr);
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(0)"), 1);
}

TEST_F(TutorialOverlaysTest, SecondTapDuringTheFadeStartsNothingMore) {
    ASSERT_NE(show(TutorialHelpLayer::createWithDelegate(&delegate_), kHelpTag), nullptr);
    // The two taps take four frames together, less than the six of the fade, so the second one
    // meets a card that is still closing. It must not start the flight twice.
    tapAt(kAway);
    tapAt(kAway);
    step(kCloseFrames);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"start"});
}

TEST_F(TutorialOverlaysTest, HelpSkipButtonLeavesWithoutStartingAndTheCardStays) {
    engine::Menu* sceneMenu = engine::Menu::create();
    sceneMenu->setPosition(45.f, 450.f);
    delegate_.skipMenu = sceneMenu;
    ASSERT_NE(show(TutorialHelpLayer::createWithDelegate(&delegate_), kHelpTag), nullptr);
    // The button stands at the delegate menu's spot, far from the corner, so its centre can be
    // tapped inside the window.
    tapItem({kHelpTag, TutorialHelpLayer::kTagSkipMenu}, 0);
    EXPECT_TRUE(delegate_.calls.empty());  // the bounce comes first
    step(kBounceFrames);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"end"});
    // Unlike a tap on the card, the skip button does not close it. Leaving is up to the delegate,
    // which here just writes the call down.
    EXPECT_NE(scene()->getChildByTag(kHelpTag), nullptr);
}

TEST_F(TutorialOverlaysTest, WithoutADelegateTheSkipButtonSitsAtTheOriginAndTheCardStillCloses) {
    TutorialHelpLayer* help = show(TutorialHelpLayer::createWithDelegate(nullptr), kHelpTag);
    ASSERT_NE(help, nullptr);
    engine::Node* menu = help->getChildByTag(TutorialHelpLayer::kTagSkipMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    // The button reaches into the window from the corner; its tap does nothing.
    tapAt(engine::Vec2(2, 2));
    // Waits out the bounce, so that anything the button did after it would show before the card is
    // looked up.
    step(kBounceFrames);
    ASSERT_NE(scene()->getChildByTag(kHelpTag), nullptr);
    tapAt(kAway);
    step(kCloseFrames);
    EXPECT_EQ(scene()->getChildByTag(kHelpTag), nullptr);
}

// --- skip question ---

TEST_F(TutorialOverlaysTest, SkipQuestionSitsAboveNoThenYes) {
    TutorialSkipLayer* skip = show(TutorialSkipLayer::createWithDelegate(&delegate_), kSkipTag);
    ASSERT_NE(skip, nullptr);
    engine::Node* text = skip->getChildByTag(TutorialSkipLayer::kTagText);
    EXPECT_EQ(overlay_test::frameName(text), "tutorial_skip_text_jp.png");
    // The text stands with its lower edge on the middle of the 480 point window.
    EXPECT_FLOAT_EQ(text->getBoundingBox().getMinY(), 240.f);
    engine::Node* menu = skip->getChildByTag(TutorialSkipLayer::kTagMenu);
    ASSERT_EQ(menu->getChildren().size(), 2u);
    // The order counts: index 0 is No and index 1 is Yes, and the answer tests pick the buttons by
    // these indexes.
    const char* frames[] = {"tutorial_skip_btn_no_jp.png", "tutorial_skip_btn_yes_jp.png"};
    for (size_t i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(overlay_test::frameName(item->getNormalImage()), frames[i]);
        EXPECT_EQ(item->getSelectedImage()->getColor(), engine::Color3B::GRAY);
    }
    const engine::Rect no = menu->getChildren()[0]->getBoundingBox();
    const engine::Rect yes = menu->getChildren()[1]->getBoundingBox();
    // Both boxes are in the menu's own coordinates, so their edges can be subtracted directly.
    EXPECT_NEAR(yes.getMinX() - no.getMaxX(), 12.5f, 1e-3f);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 160.f);
    // A quarter of the window height plus three quarters of a button: 40 point buttons would put
    // the menu at 120 + 30 = 150.
    EXPECT_FLOAT_EQ(menu->getPositionY(), 480.f * 0.25f + 0.75f * yes.size.height);
}

struct SkipAnswerCase {
    const char* name;
    // Index of the button among the menu's children, as tapItem() expects it.
    size_t item;
    const char* call;
};

class TutorialSkipAnswerTest : public TutorialOverlaysTest,
                               public ::testing::WithParamInterface<SkipAnswerCase> {};

TEST_P(TutorialSkipAnswerTest, TellsTheDelegateThenCloses) {
    ASSERT_NE(show(TutorialSkipLayer::createWithDelegate(&delegate_), kSkipTag), nullptr);
    tapItem({kSkipTag, TutorialSkipLayer::kTagMenu}, GetParam().item);
    // Checked without further steps: this card has no bounce or fade to wait for, so the answer
    // and the closing both happen within the tap.
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{GetParam().call});
    EXPECT_EQ(scene()->getChildByTag(kSkipTag), nullptr);
    // No icon ad while it is shown and none after it.
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(0)"), 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, TutorialSkipAnswerTest,
                         ::testing::Values(SkipAnswerCase{"No", 0, "restart"},
                                           SkipAnswerCase{"Yes", 1, "end"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TutorialOverlaysTest, SkipQuestionLogsATouchBesideItsButtons) {
    ASSERT_NE(show(TutorialSkipLayer::createWithDelegate(nullptr), kSkipTag), nullptr);
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(0)"), 1);
    tapAt(kAway);
    // A tap holds a single Began, so it leaves one line. Its release adds none under this name.
    EXPECT_EQ(overlay_test::countOf(logLines(), "TutorialSkipLayer::onTouchBegan"), 1);
    // Without a delegate a button only closes it.
    tapItem({kSkipTag, TutorialSkipLayer::kTagMenu}, 1);
    // With a null delegate there is nobody to tell, but the button must still take the card away.
    EXPECT_EQ(scene()->getChildByTag(kSkipTag), nullptr);
}

// --- ending card ---

TEST_F(TutorialOverlaysTest, EndingCardShowsTheSuccessTextAndOneButtonThatLeaves) {
    TutorialEndingLayer* ending = show(TutorialEndingLayer::createWithDelegate(&delegate_), kEndingTag);
    ASSERT_NE(ending, nullptr);
    engine::Node* text = ending->getChildByTag(TutorialEndingLayer::kTagText);
    EXPECT_EQ(overlay_test::frameName(text), "tutorial_text_success_jp.png");
    EXPECT_FLOAT_EQ(text->getBoundingBox().getMinY(), 240.f);
    engine::Node* menu = ending->getChildByTag(TutorialEndingLayer::kTagMenu);
    EXPECT_EQ(menu->getPosition(), engine::Vec2(160.f, 120.f));
    ASSERT_EQ(menu->getChildren().size(), 1u);
    auto* item = dynamic_cast<engine::MenuItemSprite*>(menu->getChildren()[0]);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(overlay_test::frameName(item->getNormalImage()), "tutorial_btn_game_jp.png");
    EXPECT_EQ(item->getSelectedImage()->getColor(), engine::Color3B::GRAY);

    // The tap beside the button comes first because the button's tap closes the card. It is logged
    // and leads to no answer.
    tapAt(kAway);
    EXPECT_EQ(overlay_test::countOf(logLines(), "TutorialEndingLayer::onTouchBegan"), 1);
    EXPECT_TRUE(delegate_.calls.empty());
    tapItem({kEndingTag, TutorialEndingLayer::kTagMenu}, 0);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"end"});
    EXPECT_EQ(scene()->getChildByTag(kEndingTag), nullptr);
    // The ending card makes no such call while shown or on closing, where the help card makes one
    // and the skip question two.
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(0)"), 0);
}

TEST_F(TutorialOverlaysTest, CardsWithoutTheirPicturesStillComeUpAndSwallow) {
    // SetUp() has loaded the sheet, so it is taken out again before a card is created; the cards
    // then have to do without their frames.
    engine::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("tutorial_image.plist");
    ASSERT_NE(show(TutorialHelpLayer::createWithDelegate(&delegate_), kHelpTag), nullptr);
    ASSERT_NE(show(TutorialSkipLayer::createWithDelegate(&delegate_), kSkipTag), nullptr);
    ASSERT_NE(show(TutorialEndingLayer::createWithDelegate(&delegate_), kEndingTag), nullptr);
    // All three cards are up together at this point, and the tap must not get through them to the
    // counter below.
    tapAt(kAway);
    EXPECT_EQ(counter->oneByOne, 0);
}

}  // namespace
