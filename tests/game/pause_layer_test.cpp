/*
 * Runs the pause overlay inside a real scene. A test shows the layer under a fixed tag, taps the
 * centre of a menu item and then checks which delegate callback was recorded and whether the scene
 * still has the layer as a child. The menu is found again through its tag path at each use, so the
 * layer has to be on the scene before any tap. The parameterised suites repeat the tap per button:
 * with both pictures loaded, with no delegate, and with one picture taken out of the frame cache.
 */
#include "Game/Layers/PauseLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/SpriteFrameCache.h"
#include "tests/game/OverlayTestScene.h"

namespace {

// Showing and looking up use this same tag, so a null child under it after a tap means that the
// layer has left the scene.
constexpr int kTag = 14;

// All callbacks append to one vector, so comparing the whole vector checks which call came, how
// many came and that nothing else did.
class RecordingDelegate : public PauseDelegate {
public:
    engine::Menu* getPauseMenu() override {
        // Recorded like the buttons, so a layer that asked for the menu itself would break the
        // tests that expect an empty or one-entry list.
        calls.push_back("menu");
        return nullptr;
    }
    void restartTouched() override { calls.push_back("restart"); }
    void titleTouched() override { calls.push_back("title"); }
    std::vector<std::string> calls;
};

class PauseLayerTest : public overlay_test::OverlayFixture {
protected:
    // A null delegate is a valid argument here; one of the tests below relies on it.
    PauseLayer* showPause(PauseDelegate* delegate) {
        return show(PauseLayer::createWithDelegate(delegate), kTag);
    }
    engine::Node* menu() const { return findByTags({kTag, PauseLayer::kTagMenu}); }
    RecordingDelegate delegate_;
};

TEST_F(PauseLayerTest, DimsTheRunAndShowsContinueThenTitle) {
    PauseLayer* pause = showPause(&delegate_);
    ASSERT_NE(pause, nullptr);
    // The two children carry z orders equal to their tags, so the child tagged 2 is drawn over the
    // child tagged 1.
    for (int tag : {1, 2}) {
        ASSERT_NE(pause->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(pause->getChildByTag(tag)->getLocalZOrder(), tag);
    }
    engine::Node* items = menu();
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->getChildren().size(), 2u);
    // The order matters: entry 0 is the left button and entry 1 the right one, as the gap check
    // below also assumes.
    const char* frames[] = {"ending_btn_1_jp.png", "ending_btn_2_jp.png"};
    for (size_t i = 0; i < 2; ++i) {
        auto* item = dynamic_cast<engine::MenuItemSprite*>(items->getChildren()[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(overlay_test::frameName(item->getNormalImage()), frames[i]);
        EXPECT_EQ(item->getNormalImage()->getColor(), engine::Color3B::WHITE);
        EXPECT_EQ(item->getSelectedImage()->getColor(), engine::Color3B::GRAY);
        EXPECT_FLOAT_EQ(item->getScale(), 0.75f);
    }
    const engine::Rect left = items->getChildren()[0]->getBoundingBox();
    const engine::Rect right = items->getChildren()[1]->getBoundingBox();
    EXPECT_NEAR(right.getMinX() - left.getMaxX(), 15.f, 1e-3f);
    EXPECT_FLOAT_EQ(items->getPositionX(), 160.f);
    // The height counts from a quarter of the 480 point screen, raised by three quarters of a
    // button's box: a box 40 high would give 120 + 30 = 150.
    EXPECT_FLOAT_EQ(items->getPositionY(), 480.f * 0.25f + right.size.height * 0.75f);
    // Asking the scene for its pause button is the scene's business, not the layer's.
    EXPECT_TRUE(delegate_.calls.empty());
}

// The index is the item's position among the menu's children, and call is the string that the
// recording delegate stores for it.
struct ButtonCase {
    const char* name;
    size_t index;
    const char* call;
};

class PauseButtonTest : public PauseLayerTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(PauseButtonTest, TellsTheDelegateAndCloses) {
    showPause(&delegate_);
    ASSERT_NE(menu(), nullptr);
    // Cleared after the layer is shown, so only sounds caused by the tap itself can fail the last
    // check.
    engine::AudioEngine::clearRecordedCalls();
    // The scene pauses the director under the layer; its buttons must still answer.
    engine::Director::getInstance()->pause();
    tap(itemCenter(menu(), GetParam().index));
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{GetParam().call});
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
    // The scene plays the tap; the layer stays silent.
    EXPECT_TRUE(engine::AudioEngine::recordedCalls().empty());
}

TEST_P(PauseButtonTest, WithoutADelegateOnlyCloses) {
    // With nobody to tell, the tap must still run through to the close without touching the null
    // pointer.
    showPause(nullptr);
    ASSERT_NE(menu(), nullptr);
    tap(itemCenter(menu(), GetParam().index));
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Buttons, PauseButtonTest,
                         ::testing::Values(ButtonCase{"Continue", 0, "restart"},
                                           ButtonCase{"Title", 1, "title"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without one picture the menu has a single item, which then sits at index 0 whichever button it
// is. With the first picture gone, index 0 answers "title" instead of "restart".
struct MissingButtonCase {
    const char* name;
    const char* missing;
    const char* call;  // what the button left over does
};

class PauseMissingButtonTest : public PauseLayerTest,
                               public ::testing::WithParamInterface<MissingButtonCase> {};

TEST_P(PauseMissingButtonTest, TheOtherButtonStillLeadsOutOfThePause) {
    // Has to happen before the layer is shown, so that the menu is built while the frame is
    // already missing.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(GetParam().missing);
    showPause(&delegate_);
    ASSERT_NE(menu(), nullptr);
    ASSERT_EQ(menu()->getChildren().size(), 1u);
    EXPECT_FLOAT_EQ(menu()->getPositionY(),
                    480.f * 0.25f + menu()->getChildren()[0]->getBoundingBox().size.height * 0.75f);
    tap(itemCenter(menu(), 0));
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{GetParam().call});
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pictures, PauseMissingButtonTest,
                         ::testing::Values(MissingButtonCase{"NoContinue", "ending_btn_1_jp.png", "title"},
                                           MissingButtonCase{"NoTitle", "ending_btn_2_jp.png", "restart"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseLayerTest, ShowsThePauseIconAdWhileShownAndNoneAfter) {
    showPause(&delegate_);
    // Only the newest host line counts: the layer sends 3 when it appears and 0 when it closes,
    // whatever was logged before.
    EXPECT_EQ(hostLines().back(), "showIconAd(3)");
    tap(itemCenter(menu(), 0));
    EXPECT_EQ(hostLines().back(), "showIconAd(0)");
}

TEST_F(PauseLayerTest, ATouchBesideTheButtonsIsSwallowedAndLogged) {
    showPause(&delegate_);
    // This point lies near the left edge and far above the menu, which is centred at x 160 in the
    // lower part of the screen.
    tap({20, 460});
    EXPECT_TRUE(delegate_.calls.empty());
    // The two counters stand for both ways of listening to touches; zero in both shows that the
    // layer kept the touch from going further.
    EXPECT_EQ(counter->oneByOne, 0);
    EXPECT_EQ(counter->allAtOnce, 0);
    EXPECT_NE(scene()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(overlay_test::countOf(logLines(), "PauseLayer::onTouchBegan"), 1);
}

}  // namespace
