/*
 * Shows the prompt overlay in a test scene, taps its buttons and checks what reaches the delegate,
 * in which order, and whether the prompt leaves the scene. The fixture puts the splash under a
 * fixed tag and turns a button index into a tap; the delegate notes its calls as words that the
 * cases compare as whole lists. Parameterised suites repeat the same checks for each prompt type
 * and for each picture taken out of the frame cache.
 */
#include "Game/Layers/SplashLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "tests/game/OverlayTestScene.h"

namespace {

// Appends one word per callback to a single list, so a comparison proves the order of the calls as
// well as the absence of others.
class RecordingDelegate : public SplashDelegate {
public:
    void tweetTouched() override { calls.push_back("tweet"); }
    void reviewTouched() override { calls.push_back("review"); }
    void rankingTouched() override { calls.push_back("ranking"); }
    void splashCloseTouched() override { calls.push_back("close"); }
    std::vector<std::string> calls;
};

// The splash is added to the scene under this tag, so a null lookup by it means that the prompt
// has closed.
constexpr int kTag = 4;

class SplashLayerTest : public overlay_test::OverlayFixture {
protected:
    SplashLayer* showSplash(int type) {
        return show(SplashLayer::createWithDelegate(&delegate_, type), kTag);
    }
    void tapItem(SplashLayer* splash, size_t index) {
        // The index counts the menu's children from the left: 0 is yes and 1 is no while both
        // pictures exist. A failed assertion here leaves only this helper, and the calling test
        // runs on.
        engine::Node* menu = splash->getChildByTag(SplashLayer::kTagMenu);
        ASSERT_NE(menu, nullptr);
        tap(itemCenter(menu, index));
    }
    // Counts the recorded audio calls that name the tap sound; each match adds 1, so a sound
    // played twice for one tap would show as 2.
    int tapSounds() const {
        int n = 0;
        for (const std::string& call : engine::AudioEngine::recordedCalls())
            n += call.find("btn_tap.mp3") != std::string::npos;
        return n;
    }
    // The layer is given the address of this object, so it must outlive any tap on the splash.
    RecordingDelegate delegate_;
};

struct TypeCase {
    int type;
    const char* text;
    // Expected calls in order after a tap on yes.
    std::vector<std::string> yesCalls;
};

class SplashTypeTest : public SplashLayerTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(SplashTypeTest, ShowsTheTextOfItsTypeOverTheFrame) {
    SplashLayer* splash = showSplash(GetParam().type);
    ASSERT_NE(splash, nullptr);
    // The four tags double as the drawing order, so each child's z order must equal its tag.
    for (int tag : {1, 2, 3, 4}) {
        engine::Node* child = splash->getChildByTag(tag);
        ASSERT_NE(child, nullptr) << tag;
        EXPECT_EQ(child->getLocalZOrder(), tag);
    }
    engine::Node* frame = splash->getChildByTag(SplashLayer::kTagFrame);
    EXPECT_EQ(overlay_test::frameName(frame), "splash_frame.png");
    const engine::Rect box = frame->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMidX(), 160.f);
    EXPECT_FLOAT_EQ(box.getMinY(), 60.f);

    engine::Node* text = splash->getChildByTag(SplashLayer::kTagText);
    EXPECT_EQ(overlay_test::frameName(text), GetParam().text);
    EXPECT_FLOAT_EQ(text->getPositionX(), 160.f);
    // The text's centre hangs 27.5 below the frame's top edge, so it follows the height of the
    // frame picture.
    EXPECT_FLOAT_EQ(text->getPositionY(), box.getMaxY() - 27.5f);

    // The buttons clear the band the host's rectangle ad takes above the frame's bottom.
    engine::Node* menu = splash->getChildByTag(SplashLayer::kTagMenu);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 160.f);
    // Measured from the frame's bottom at 60, which puts the menu at y = 352.5.
    EXPECT_FLOAT_EQ(menu->getPositionY(), 60.f + 292.5f);
    ASSERT_EQ(menu->getChildren().size(), 2u);
    // Child order has to match left-to-right order, because the tap helper picks buttons by child
    // index.
    EXPECT_LT(menu->getChildren()[0]->getPositionX(), menu->getChildren()[1]->getPositionX());
}

TEST_P(SplashTypeTest, YesRestoresTheIconAdFirstThenDoesWhatWasAskedAndCloses) {
    SplashLayer* splash = showSplash(GetParam().type);
    ASSERT_NE(splash, nullptr);
    tapItem(splash, 0);
    // The close call comes before the requested one in every type, and the exact list also rules
    // out a second call of either.
    EXPECT_EQ(delegate_.calls, GetParam().yesCalls);
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(tapSounds(), 1);
}

TEST_P(SplashTypeTest, NoOnlyRestoresTheIconAdAndCloses) {
    SplashLayer* splash = showSplash(GetParam().type);
    ASSERT_NE(splash, nullptr);
    tapItem(splash, 1);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(tapSounds(), 1);
}

INSTANTIATE_TEST_SUITE_P(Types, SplashTypeTest,
                         ::testing::Values(TypeCase{0, "splash_str_tweet_jp.png", {"close", "tweet"}},
                                           TypeCase{1, "splash_str_review_jp.png", {"close", "review"}},
                                           TypeCase{2, "splash_str_ranking_jp.png", {"close", "ranking"}}));

struct MissingPictureCase {
    const char* name;
    const char* missing;
    std::vector<std::string> firstButtonCalls;  // what the first button left does
};

class SplashMissingPictureTest : public SplashLayerTest,
                                 public ::testing::WithParamInterface<MissingPictureCase> {};

TEST_P(SplashMissingPictureTest, ThePromptCanStillBeAnswered) {
    const MissingPictureCase& c = GetParam();
    // The picture must go before the splash is created, so that the layer is built without it.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrameByName(c.missing);
    SplashLayer* splash = showSplash(SplashLayer::kTypeReview);
    ASSERT_NE(splash, nullptr);
    engine::Node* menu = splash->getChildByTag(SplashLayer::kTagMenu);
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 160.f);
    // The menu keeps its place even in the case without a frame picture, so its height cannot hang
    // on the frame's box.
    EXPECT_FLOAT_EQ(menu->getPositionY(), 60.f + 292.5f);
    tapItem(splash, 0);
    EXPECT_EQ(delegate_.calls, c.firstButtonCalls);
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
}

// Without the yes picture the no button becomes child 0, so the same tap yields only the close
// call. The lambda names each case by its name field, which must hold only letters, digits or
// underscores to be a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Pictures, SplashMissingPictureTest,
    ::testing::Values(MissingPictureCase{"NoFrame", "splash_frame.png", {"close", "review"}},
                      MissingPictureCase{"NoYes", "splash_btn_yes_jp.png", {"close"}},
                      MissingPictureCase{"NoNo", "splash_btn_no_jp.png", {"close", "review"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SplashLayerTest, AnUnknownTypeHasNoTextAndYesOnlyCloses) {
    SplashLayer* splash = showSplash(7);
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->getChildByTag(SplashLayer::kTagText), nullptr);
    tapItem(splash, 0);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"close"});
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
}

TEST_F(SplashLayerTest, WithoutADelegateTheButtonsStillClose) {
    // Calls the factory directly, since the fixture's own helper would pass the recording
    // delegate.
    show(SplashLayer::createWithDelegate(nullptr, 0), kTag);
    auto* splash = dynamic_cast<SplashLayer*>(scene()->getChildByTag(kTag));
    ASSERT_NE(splash, nullptr);
    tapItem(splash, 0);
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
}

TEST_F(SplashLayerTest, EnteringShowsThePromptIconAd) {
    showSplash(0);
    EXPECT_EQ(overlay_test::countOf(hostLines(), "showIconAd(4)"), 1);
}

TEST_F(SplashLayerTest, ATouchBesideTheButtonsIsSwallowedAndLogged) {
    showSplash(1);
    tap({20, 20});
    EXPECT_TRUE(delegate_.calls.empty());
    // A count of zero shows that the touch did not get through to the listener under the splash.
    // The prompt also stays open: only its buttons close it.
    EXPECT_EQ(counter->oneByOne, 0);
    EXPECT_NE(scene()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(overlay_test::countOf(logLines(), "SplashLayer::onTouchBegan"), 1);
}

}  // namespace
