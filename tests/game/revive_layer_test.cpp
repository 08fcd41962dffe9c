/*
 * Drives the revive overlay in two settings: alone on a test scene with a recording delegate, and
 * inside a real GameScene run whose head has just died. A touch on the disk asks the video host
 * for an ad, the host's reports return through VideoAdUtil to the layer registered there, and the
 * layer answers its ReviveDelegate with either a revive or the ending. DesktopVideo plays the
 * host; a test picks its outcome before the touch and afterwards reads its log next to the
 * delegate's record. Durations are counted in frames, 60 to the second.
 */
#include "Game/Layers/ReviveLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/EndingLayer.h"
#include "Game/Layers/HelpLayer.h"
#include "Game/Layers/StageLayer.h"
#include "Native/NativeInterface.h"
#include "VideoAd/VideoAdUtil_Android.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "host/desktop/DesktopVideo.h"
#include "tests/game/OverlayTestScene.h"

namespace {

constexpr float W = 320.f;
constexpr float H = 480.f;
constexpr int kTag = 16;
constexpr int kVideoFrames = 61;  // the desktop video's reports come back one second after the request
constexpr const char* kCoin = "playEffect coin03.mp3";
constexpr const char* kFailure = "動画視聴に失敗しました";

// With a start position of 0, rfind can match at the very beginning and nowhere else, so this is a
// starts-with test that doesn't search the rest of the line.
int countPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& line : lines)
        n += line.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Matches by prefix, so whatever the audio record writes after the file name doesn't matter.
int coinSounds() {
    return countPrefix(engine::AudioEngine::recordedCalls(), kCoin);
}

// A null node and a node that is no label both give an empty string, so a comparison with the
// expected words fails with a message instead of crashing the test.
std::string text(const engine::Node* node) {
    auto* label = dynamic_cast<const engine::Label*>(node);
    return label ? label->getString() : std::string();
}

// Null has two meanings here: nobody is registered, or the utility is not the Android one. The
// tests that expect the layer itself show that the cast works.
VideoAdDelegate* registeredDelegate() {
    auto* video = dynamic_cast<VideoAdUtil_Android*>(VideoAdUtil::getInstance());
    return video ? video->getDelegate() : nullptr;
}

// Writes down what the layer asks for; like the game scene, it can take the layer away when asked.
class RecordingDelegate : public ReviveDelegate {
public:
    void reviveTouched() override {
        calls.push_back("revive");
        removeLayer();
    }
    void displayEndingLayer() override {
        calls.push_back("ending");
        removeLayer();
    }
    // Runs inside the callback, so the layer is detached while it is still in the middle of the
    // method that made the call.
    void removeLayer() {
        if (removes && layer)
            layer->removeFromParentAndCleanup(true);
    }
    std::vector<std::string> calls;
    // Off by default, so that the layer outlives its answer and a test can go on reading it. With
    // it on, a test that needs the pointer afterwards has to retain the layer first.
    bool removes = false;
    engine::Node* layer = nullptr;
};

// googletest builds a new fixture object for each test, so the video host starts with its default
// outcome, a watched video, and the delegate with an empty record.
class ReviveLayerTest : public overlay_test::OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // The log path is set before the host is registered, so that the first question put to the
        // host is already written down.
        ASSERT_TRUE(video_.setLogPath(dir_.file("video.log")));
        NativeInterface::setHost(&video_);
    }
    // The video utility is reached through getInstance and lives longer than a test, so a layer
    // that is still registered is dropped before the fixture takes the scene down. Otherwise a
    // later report could go to a layer that no longer exists.
    void TearDown() override {
        VideoAdUtil::getInstance()->destroyDelegate();
        OverlayFixture::TearDown();
    }

    // A null delegate means the recorder here, so a layer with no delegate at all has to be made
    // with createWithDelegate directly. The recorder learns of the layer before show puts it in
    // the scene, so a callback can remove it from the first frame on.
    ReviveLayer* showRevive(int score = 65, int goal = 90, ReviveDelegate* delegate = nullptr) {
        ReviveLayer* layer = ReviveLayer::createWithDelegate(delegate ? delegate : &delegate_, score, goal);
        delegate_.layer = layer;
        return show(layer, kTag);
    }
    static engine::Node* disk(const ReviveLayer* layer) {
        return layer->getChildByTag(ReviveLayer::kTagDisk);
    }
    // The ring hangs under the disk and not under the layer, so it follows the disk's pulse and is
    // looked up in two steps. The disk has to exist, as it is used without a check.
    static engine::ProgressTimer* countdown(const ReviveLayer* layer) {
        return dynamic_cast<engine::ProgressTimer*>(disk(layer)->getChildByTag(ReviveLayer::kTagCountdown));
    }
    // Null stands for a missing menu, an empty one and a first child that is no menu item, so a
    // test can assert on a single pointer.
    static engine::MenuItem* skipItem(const ReviveLayer* layer) {
        engine::Node* menu = layer->getChildByTag(ReviveLayer::kTagSkipMenu);
        return menu && !menu->getChildren().empty() ? dynamic_cast<engine::MenuItem*>(menu->getChildren()[0])
                                                    : nullptr;
    }
    void touch(const engine::Vec2& point) {
        touchDown(point);
        touchUp(point);
    }
    void touchDisk() { touch(engine::Vec2(W / 2, H / 2)); }
    // Reads the file afresh on each call and so gives what the host has written up to that moment.
    // A file that can't be opened gives an empty list.
    std::vector<std::string> videoLines() const {
        std::vector<std::string> lines;
        std::ifstream in(dir_.file("video.log"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    int countVideo(const std::string& line) const { return overlay_test::countOf(videoLines(), line); }
    int countLog(const std::string& line) const { return overlay_test::countOf(logLines(), line); }

    DesktopVideo video_;
    RecordingDelegate delegate_;
};

// --- what it shows ---

TEST_F(ReviveLayerTest, ShowsTheDimmerTheMissingPointsAndTheDiskWithItsCountdownRing) {
    ReviveLayer* layer = ReviveLayer::createWithDelegate(&delegate_, 65, 90);
    ASSERT_NE(layer, nullptr);
    // Read before show, because show already runs a frame and the ring would no longer be full.
    EXPECT_FLOAT_EQ(countdown(layer)->getPercentage(), 100.f);
    show(layer, kTag);
    // Tags double as drawing order, so renumbering a kTag constant also moves its node up or down
    // in the stack.
    for (engine::Node* child : layer->getChildren())
        EXPECT_EQ(child->getLocalZOrder(), child->getTag());

    auto* dimmer = dynamic_cast<engine::LayerColor*>(layer->getChildByTag(ReviveLayer::kTagBG));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(dimmer->getOpacity(), 128);
    EXPECT_FLOAT_EQ(dimmer->getContentSize().width, W);
    EXPECT_FLOAT_EQ(dimmer->getContentSize().height, H);

    auto* missing = dynamic_cast<engine::Label*>(layer->getChildByTag(ReviveLayer::kTagText));
    ASSERT_NE(missing, nullptr);
    // 90 - 65 = 25 points are missing.
    EXPECT_EQ(missing->getString(), "ステージクリアまで\nあと 25");
    EXPECT_EQ(missing->getFontFile(), "main_font.ttf");
    EXPECT_FLOAT_EQ(missing->getTTFFontSize(), 30.f);
    EXPECT_EQ(missing->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    EXPECT_FLOAT_EQ(missing->getPositionX(), W / 2);
    EXPECT_FLOAT_EQ(missing->getPositionY(), H * 0.78f);

    engine::Node* d = disk(layer);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(overlay_test::frameName(d), "revive_disk.png");
    EXPECT_EQ(d->getColor(), engine::Color3B::WHITE);
    EXPECT_FLOAT_EQ(d->getPositionX(), W / 2);
    EXPECT_FLOAT_EQ(d->getPositionY(), H / 2);
    // The ring, the inner disk and the word are children of the disk, so their common centre is
    // half the disk's own content size and not the middle of the screen.
    const engine::Vec2 mid(d->getContentSize().width / 2, d->getContentSize().height / 2);

    engine::ProgressTimer* ring = countdown(layer);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->getLocalZOrder(), ReviveLayer::kTagCountdown);
    EXPECT_EQ(ring->getType(), engine::ProgressTimer::Type::RADIAL);
    ASSERT_NE(ring->getSprite(), nullptr);
    EXPECT_EQ(overlay_test::frameName(ring->getSprite()), "revive_disk.png");
    EXPECT_EQ(ring->getSprite()->getColor(), engine::Color3B::BLACK);
    EXPECT_EQ(ring->getPosition(), mid);

    // The same picture serves three times: white for the disk, black for the ring and white again
    // at 0.8 for this one. The smaller size leaves a rim of a tenth of the width on each side of
    // it.
    engine::Node* inner = d->getChildByTag(ReviveLayer::kTagInnerDisk);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getLocalZOrder(), ReviveLayer::kTagInnerDisk);
    EXPECT_EQ(overlay_test::frameName(inner), "revive_disk.png");
    EXPECT_EQ(inner->getColor(), engine::Color3B::WHITE);
    EXPECT_FLOAT_EQ(inner->getScale(), 0.8f);
    EXPECT_EQ(inner->getPosition(), mid);

    engine::Node* word = d->getChildByTag(ReviveLayer::kTagReviveText);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->getLocalZOrder(), ReviveLayer::kTagReviveText);
    EXPECT_EQ(overlay_test::frameName(word), "revive_text_revive_jp.png");
    EXPECT_EQ(word->getPosition(), mid);

    // The skip button comes with the end of the enter transition, invisible and off at first.
    engine::Node* menu = layer->getChildByTag(ReviveLayer::kTagSkipMenu);
    ASSERT_NE(menu, nullptr);
    // With the menu at the origin, the item's position reads as a position in the layer: 160
    // across and 480 * 0.17 = 81.6 up.
    EXPECT_EQ(menu->getPosition(), engine::Vec2(0, 0));
    engine::MenuItem* skip = skipItem(layer);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(menu->getChildrenCount(), 1u);
    EXPECT_FLOAT_EQ(skip->getPositionX(), W / 2);
    EXPECT_FLOAT_EQ(skip->getPositionY(), H * 0.17f);
    // Opacity and state are separate: a button at opacity 0 could still take taps, so being
    // disabled is checked as well.
    EXPECT_EQ(skip->getOpacity(), 0);
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_EQ(layer->getChildByTag(ReviveLayer::kTagFailureText), nullptr);
}

TEST_F(ReviveLayerTest, TheDiskPulsesAndTheReviveWordShakesTwice) {
    ReviveLayer* layer = showRevive();
    engine::Node* d = disk(layer);
    engine::Node* word = d->getChildByTag(ReviveLayer::kTagReviveText);
    // The frame from show and these 14 make 15, a quarter of a second and the top of the pulse.
    // The next 15 reach half a second, where the scale is back at 1.
    step(14);  // 0.25 s in all
    EXPECT_NEAR(d->getScale(), 1.1f, 0.01f);
    step(15);
    EXPECT_NEAR(d->getScale(), 1.f, 0.01f);

    // Still for 0.75 s, a shake of 0.2 s, again, then still for good.
    struct Window {
        int from, to;
        bool shakes;
    };
    // 0.75 s is 45 frames and 0.2 s is 12, so the shakes fall on frames 45 to 57 and 102 to 114.
    // The windows keep a frame or more away from these edges, where rounding could put a frame on
    // either side.
    const Window windows[] = {
        {30, 44, false}, {46, 56, true}, {60, 100, false}, {104, 113, true}, {117, 240, false}};
    // Carries on from the 14 + 15 frames stepped above.
    int frame = 29;
    for (const Window& w : windows) {
        float lowest = 0.f;
        // Frames in the gaps between two windows are stepped but not measured. The minimum starts
        // at 0 and follows the negative swing, which has to pass -10 degrees to count as a shake.
        for (; frame < w.to; ++frame) {
            step();
            if (frame >= w.from)
                lowest = std::min(lowest, word->getRotation());
        }
        if (w.shakes)
            EXPECT_LT(lowest, -10.f) << "frames " << w.from << " to " << w.to;
        else
            EXPECT_FLOAT_EQ(lowest, 0.f) << "frames " << w.from << " to " << w.to;
    }
}

struct MissingCase {
    int score;
    int goal;
    const char* text;  // nullptr: no text
};

// Joins the fixture with googletest's parameter interface, so the cases can use showRevive and the
// other helpers while the plain tests of ReviveLayerTest run without a parameter.
class ReviveMissingPointsTest : public ReviveLayerTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(ReviveMissingPointsTest, TellsThePointsStillMissingOnlyBelowTheGoal) {
    const MissingCase& c = GetParam();
    ReviveLayer* layer = showRevive(c.score, c.goal);
    engine::Node* label = layer->getChildByTag(ReviveLayer::kTagText);
    // The pointer itself is compared, since text() gives the same empty string for a missing label
    // and an empty one.
    if (!c.text) {
        EXPECT_EQ(label, nullptr);
        return;
    }
    EXPECT_EQ(text(label), c.text);
}

// 89 and 90 of 90 stand on either side of the limit: one missing point is told, none is not. 120
// of 90 would read as -30 if the layer made its label regardless of the goal.
INSTANTIATE_TEST_SUITE_P(Scores, ReviveMissingPointsTest,
                         ::testing::Values(MissingCase{65, 90, "ステージクリアまで\nあと 25"},
                                           MissingCase{89, 90, "ステージクリアまで\nあと 1"},
                                           MissingCase{0, 30, "ステージクリアまで\nあと 30"},
                                           MissingCase{90, 90, nullptr}, MissingCase{120, 90, nullptr}));

// --- the countdown and the skip button ---

TEST_F(ReviveLayerTest, TheCountdownTakesTwoSecondsStopsAtZeroAndEndsOnce) {
    ReviveLayer* layer = showRevive();
    engine::ProgressTimer* ring = countdown(layer);
    // With the frame from show this makes 60 of the 120 updates in two seconds, so half the ring
    // is left.
    step(59);  // one second of updates
    EXPECT_NEAR(ring->getPercentage(), 50.f, 1.f);
    // 118 updates in all, two short of the end, with under 2 percent of the ring left.
    step(58);
    EXPECT_GT(ring->getPercentage(), 0.f);
    EXPECT_TRUE(delegate_.calls.empty());
    step(5);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 0.f);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
    EXPECT_EQ(countLog("timer is end."), 1);
    // Two more seconds show that the percentage doesn't run below 0 and that the end isn't told
    // again while the layer stays in the scene.
    step(120);
    EXPECT_FLOAT_EQ(ring->getPercentage(), 0.f);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
    EXPECT_EQ(countLog("timer is end."), 1);
}

TEST_F(ReviveLayerTest, TheCountdownEndsTheRunOnceEvenWhenTheSceneTakesTheLayerAway) {
    delegate_.removes = true;
    ReviveLayer* layer = showRevive();
    // The delegate detaches the layer during the layer's own update, which can drop the last
    // reference to it. This extra one keeps the pointer valid for getParent, and the release at
    // the end gives it back.
    layer->retain();
    step(125);
    EXPECT_EQ(layer->getParent(), nullptr);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
    EXPECT_EQ(countLog("timer is end."), 1);
    layer->release();
}

TEST_F(ReviveLayerTest, SkipWorksFromEightTenthsOfASecondAndLeadsToTheEnding) {
    ReviveLayer* layer = showRevive();
    engine::MenuItem* skip = skipItem(layer);
    ASSERT_NE(skip, nullptr);
    // Both taps below go to this same point, so their different results come from the state of the
    // button.
    const engine::Vec2 at = worldCenter(skip);
    // 42 frames in all: the button is partly faded in and can be seen, yet a tap on it must
    // neither end the run nor make a sound.
    step(41);  // 0.7 s
    EXPECT_FALSE(skip->isEnabled());
    EXPECT_GT(skip->getOpacity(), 0);
    EXPECT_LT(skip->getOpacity(), 255);
    tap(at);
    EXPECT_TRUE(delegate_.calls.empty());
    EXPECT_EQ(coinSounds(), 0);
    step(6);  // 0.9 s
    EXPECT_TRUE(skip->isEnabled());
    EXPECT_EQ(skip->getOpacity(), 255);
    tap(at);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
    EXPECT_EQ(coinSounds(), 1);
    // A skip is no video: none was asked for.
    EXPECT_EQ(countVideo("showAdVideo()"), 0);
}

// --- touching the disk ---

struct AreaCase {
    const char* name;
    // The touch, from the disk's box: a side (-1 left or below, 0 middle, 1 right or above) and how far
    // beyond that edge, in points.
    int sideX, sideY;
    float beyondX, beyondY;
    bool starts;
};

class ReviveTouchAreaTest : public ReviveLayerTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(ReviveTouchAreaTest, TheDiskTakesTouchesWithinATenthOfTheWidthAroundIt) {
    const AreaCase& c = GetParam();
    ReviveLayer* layer = showRevive();
    step(7);  // the disk has grown a little: the area follows its box
    // Taken after those frames and right before the touch, because the pulse changes the box from
    // frame to frame.
    const engine::Rect box = disk(layer)->getBoundingBox();
    // For side 0 the distance is ignored and the point falls on the middle of that axis.
    // JustInsideLowerMargin thus gives the centre across and 31 points under the lower edge.
    auto place = [](int side, float low, float high, float beyond) {
        return side < 0 ? low - beyond : side > 0 ? high + beyond : (low + high) / 2;
    };
    const engine::Vec2 at(place(c.sideX, box.getMinX(), box.getMaxX(), c.beyondX),
                          place(c.sideY, box.getMinY(), box.getMaxY(), c.beyondY));
    const float before = countdown(layer)->getPercentage();
    touch(at);
    step(10);
    EXPECT_EQ(countVideo("showAdVideo()"), c.starts ? 1 : 0) << c.name;
    EXPECT_EQ(layer->getIsRevivePossible(), !c.starts) << c.name;
    // Exact equality is meant: a started video freezes the ring, so its value is the very same ten
    // frames later, while after a miss it has run on.
    EXPECT_EQ(countdown(layer)->getPercentage() == before, c.starts) << c.name;
    // Every touch is kept from what lies below.
    EXPECT_EQ(counter->oneByOne + counter->allAtOnce, 0) << c.name;
}

// A tenth of the 320 points of width is 32, so 31 beyond an edge is inside and 33 is outside. At
// the upper left corner, 31 both ways is about 44 points from the corner of the box and still
// counts, so the area is a rectangle without rounded corners.
INSTANTIATE_TEST_SUITE_P(Places, ReviveTouchAreaTest,
                         ::testing::Values(AreaCase{"Middle", 0, 0, 0, 0, true},
                                           AreaCase{"JustInsideRightMargin", 1, 0, 31, 0, true},
                                           AreaCase{"BeyondRightMargin", 1, 0, 33, 0, false},
                                           AreaCase{"JustInsideLowerMargin", 0, -1, 0, 31, true},
                                           AreaCase{"BeyondLowerMargin", 0, -1, 0, 33, false},
                                           AreaCase{"InsideTheUpperLeftCorner", -1, 1, 31, 31, true},
                                           AreaCase{"BeyondTheUpperLeftCorner", -1, 1, 31, 33, false}),
                         [](const ::testing::TestParamInfo<AreaCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ReviveLayerTest, TouchingTheDiskFreezesItAndAsksForTheVideoOnce) {
    ReviveLayer* layer = showRevive();
    // 21 frames in all, so the disk is on its way back from 1.1 and a frozen scale can be told
    // from a disk at rest.
    step(20);
    engine::Node* d = disk(layer);
    touchDisk();
    EXPECT_EQ(coinSounds(), 1);
    EXPECT_FALSE(layer->getIsRevivePossible());
    EXPECT_EQ(registeredDelegate(), layer);
    // The order matters: availability is asked first, and the video is requested after a positive
    // answer.
    EXPECT_EQ(videoLines(), (std::vector<std::string>{"getIsVideoAvailable()", "showAdVideo()"}));

    const float percentage = countdown(layer)->getPercentage();
    const float scale = d->getScale();
    // Half of the second the video takes, so no report has come yet and the freeze is due to the
    // touch alone.
    step(30);
    EXPECT_FLOAT_EQ(countdown(layer)->getPercentage(), percentage);
    EXPECT_FLOAT_EQ(d->getScale(), scale);
    // The ring and the word go down to just under 30 percent while the inner disk stays opaque, so
    // the dimming is set on single children and not on the disk as a whole.
    EXPECT_EQ(countdown(layer)->getOpacity(), 76);
    EXPECT_EQ(d->getChildByTag(ReviveLayer::kTagReviveText)->getOpacity(), 76);
    EXPECT_EQ(d->getChildByTag(ReviveLayer::kTagInnerDisk)->getOpacity(), 255);

    // A second touch does nothing more.
    touchDisk();
    step();
    EXPECT_EQ(coinSounds(), 1);
    EXPECT_EQ(countVideo("showAdVideo()"), 1);
    EXPECT_TRUE(delegate_.calls.empty());
}

// With this outcome the host says that no video is available. Nothing is registered, a revive
// stays possible and the countdown runs to its end as if the disk had not been touched.
TEST_F(ReviveLayerTest, WithoutAVideoTheDiskNeitherStopsTheCountdownNorSounds) {
    video_.setOutcome(DesktopVideo::Outcome::None);
    ReviveLayer* layer = showRevive();
    step(10);
    const float before = countdown(layer)->getPercentage();
    touchDisk();
    step(10);
    EXPECT_LT(countdown(layer)->getPercentage(), before);
    EXPECT_EQ(coinSounds(), 0);
    EXPECT_TRUE(layer->getIsRevivePossible());
    EXPECT_EQ(registeredDelegate(), nullptr);
    EXPECT_EQ(videoLines(), std::vector<std::string>{"getIsVideoAvailable()"});
    step(120);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
}

// --- the video's reports ---

TEST_F(ReviveLayerTest, AWatchedVideoRevivesOnTheFrameAfterItsReport) {
    ReviveLayer* layer = showRevive();
    touchDisk();
    int frames = 0;
    // Watches the log instead of counting frames, so the checks below fall right after the frame
    // that brought the report. The limit of 122 frames ends the loop if none comes, and the
    // assertion then stops the test.
    while (countVideo("<- didVideoAdShowFinish(true)") == 0 && frames < 2 * kVideoFrames) {
        step();
        ++frames;
    }
    ASSERT_EQ(countVideo("<- didVideoAdShowFinish(true)"), 1);
    // The success is noted at once but acted on in a later frame. The answer may remove the layer,
    // which must not happen while the host is still inside its call.
    EXPECT_TRUE(layer->getIsVideoSucceeded());
    EXPECT_EQ(registeredDelegate(), nullptr);
    EXPECT_TRUE(delegate_.calls.empty()) << "not inside the host's report";
    step(2);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"revive"});
    // The layer is still in the scene and updating, so another second shows that the revive is
    // told once and not on each frame.
    step(60);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"revive"});
    // The closed report that follows a watched video changes nothing.
    EXPECT_EQ(countVideo("<- reportVideoAdClosed()"), 1);
    EXPECT_EQ(scene()->getChildByTag(ReviveLayer::kTagFailureText), nullptr);
    EXPECT_EQ(layer->getChildByTag(ReviveLayer::kTagFailureText), nullptr);
    EXPECT_EQ(countLog("didVideoAdShowFinish"), 1);
    EXPECT_EQ(countLog("reportVideoAdClosed"), 1);
}

TEST_F(ReviveLayerTest, AClosedVideoShowsTheFailureAboveTheSceneAndLeadsToTheEnding) {
    video_.setOutcome(DesktopVideo::Outcome::Close);
    // Taking the layer away, as the game does, is what shows that the failure text doesn't hang on
    // it.
    delegate_.removes = true;
    showRevive();
    touchDisk();
    // 61 frames bring the report, and one more lets the layer act on it.
    step(kVideoFrames + 1);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
    EXPECT_EQ(scene()->getChildByTag(kTag), nullptr);
    EXPECT_EQ(registeredDelegate(), nullptr);

    // The layer is gone with the ending; the text stays over the whole scene for its time.
    auto* failure = dynamic_cast<engine::Label*>(scene()->getChildByTag(ReviveLayer::kTagFailureText));
    ASSERT_NE(failure, nullptr);
    EXPECT_EQ(failure->getLocalZOrder(), ReviveLayer::kTagFailureText);
    EXPECT_EQ(failure->getString(), kFailure);
    EXPECT_FLOAT_EQ(failure->getTTFFontSize(), 22.f);
    EXPECT_EQ(failure->getColor(), engine::Color3B::BLACK);
    EXPECT_FLOAT_EQ(failure->getPositionX(), W / 2);
    // Under the share prompt's frame (60 points above the bottom), on a white band of its own.
    const engine::Rect box = failure->getBoundingBox();
    EXPECT_GE(box.getMinY(), 0.f);
    EXPECT_LE(box.getMaxY(), 60.f);
    // Being a child of the label, the band goes when the label goes, and its negative order puts
    // it behind its parent.
    ASSERT_EQ(failure->getChildren().size(), 1u);
    const engine::Node* band = failure->getChildren().at(0);
    EXPECT_LT(band->getLocalZOrder(), 0) << "drawn under the text";
    EXPECT_EQ(band->getColor(), engine::Color3B::WHITE);
    EXPECT_GE(band->getOpacity(), 200);
    // The band's position is in the label's own space, whose origin shifts with the width of the
    // text, so it is turned into world coordinates before being compared with the edges of the
    // screen.
    const engine::Vec2 bandLow = failure->convertToWorldSpace(band->getPosition());
    EXPECT_LE(bandLow.x, 0.f);
    EXPECT_LE(bandLow.y, box.getMinY());
    EXPECT_GE(band->getContentSize().width, W);
    // Two and a half seconds to read it, then it fades.
    step(145);
    EXPECT_EQ(failure->getOpacity(), 255);
    // 175 frames after the first look, nearly three seconds, the label has been removed. It is
    // looked up by tag again because the old pointer may no longer be valid.
    step(30);
    EXPECT_EQ(scene()->getChildByTag(ReviveLayer::kTagFailureText), nullptr);
}

TEST_F(ReviveLayerTest, WithoutADelegateAClosedVideoKeepsTheFailureOnTheLayer) {
    video_.setOutcome(DesktopVideo::Outcome::Close);
    ReviveLayer* layer = ReviveLayer::createWithDelegate(nullptr, 10, 30);
    show(layer, kTag);
    touchDisk();
    step(kVideoFrames + 1);
    // Nobody takes the layer away here, so the text can stay on the layer itself, the reverse of
    // the case with a delegate.
    EXPECT_EQ(text(layer->getChildByTag(ReviveLayer::kTagFailureText)), kFailure);
    EXPECT_EQ(scene()->getChildByTag(ReviveLayer::kTagFailureText), nullptr);
    // Skip and the end of the countdown have no one to tell either.
    layer->skipTouched();
    step();
    // One sound from the disk and one from the skip: neither depends on having a delegate.
    EXPECT_EQ(coinSounds(), 2);
}

enum class Host { Available, Finished, Closed };

// The reports are sent in this order within one frame; calls and failureText are what stands five
// frames later.
struct ReportCase {
    const char* name;
    std::vector<Host> reports;
    std::vector<std::string> calls;
    bool failureText;
    std::vector<std::string> callsLater;  // once the desktop video's own reports have come
};

class ReviveReportOrderTest : public ReviveLayerTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReviveReportOrderTest, ReportsReachTheLayerUntilItHasItsAnswer) {
    const ReportCase& c = GetParam();
    ReviveLayer* layer = showRevive();
    touchDisk();
    // These go straight to the Android entry points, past video_, so the video log doesn't list
    // them. No frame passes in between, so the first report that settles the matter has to win
    // before the layer has acted on it.
    for (Host report : c.reports) {
        switch (report) {
            case Host::Available:
                VideoAdUtil_Android::nativeReportVideoAdAvailable();
                break;
            case Host::Finished:
                VideoAdUtil_Android::nativeDidVideoAdShowFinish(true);
                break;
            case Host::Closed:
                VideoAdUtil_Android::nativeReportVideoAdClosed();
                break;
        }
    }
    // Far short of the 61 frames, so the desktop video has not reported yet.
    step(5);
    EXPECT_EQ(delegate_.calls, c.calls);
    EXPECT_EQ(scene()->getChildByTag(ReviveLayer::kTagFailureText) != nullptr, c.failureText);
    // The desktop video's own reports come later still, and reach the layer only if it had no answer.
    step(kVideoFrames);
    EXPECT_EQ(countVideo("<- reportVideoAdClosed()"), 1);
    EXPECT_EQ(delegate_.calls, c.callsLater);
    // The recorder doesn't remove the layer, so it was still there for the late reports, and an
    // unchanged record means they were turned away.
    EXPECT_NE(layer->getParent(), nullptr);
}

// In ClosedThenFinished the late success changes nothing, and in FinishedTwice a single revive
// comes out. AvailableOnly is no answer: the record is empty after five frames, and the desktop
// video's own success then brings the revive.
INSTANTIATE_TEST_SUITE_P(
    Orders, ReviveReportOrderTest,
    ::testing::Values(
        ReportCase{"FinishedThenClosed", {Host::Finished, Host::Closed}, {"revive"}, false, {"revive"}},
        ReportCase{"ClosedAlone", {Host::Closed}, {"ending"}, true, {"ending"}},
        ReportCase{"ClosedThenFinished", {Host::Closed, Host::Finished}, {"ending"}, true, {"ending"}},
        ReportCase{"FinishedTwice", {Host::Finished, Host::Finished}, {"revive"}, false, {"revive"}},
        ReportCase{"AvailableOnly", {Host::Available}, {}, false, {"revive"}}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(ReviveLayerTest, TheAvailableReportIsOnlyWrittenDown) {
    ReviveLayer* layer = showRevive();
    touchDisk();
    VideoAdUtil_Android::nativeReportVideoAdAvailable();
    EXPECT_EQ(countPrefix(logLines(), "reportVideoAdAvailable"), 1);
    int signatures = 0;
    // Searched for anywhere in the line, since the signature need not stand at its start.
    for (const std::string& line : logLines())
        signatures += line.find("ReviveLayer::onReportVideoAdAvailable()") != std::string::npos ? 1 : 0;
    EXPECT_EQ(signatures, 1);
    // Still registered, because an available video settles nothing and the layer has yet to hear
    // how it ended.
    EXPECT_EQ(registeredDelegate(), layer);
    EXPECT_FALSE(layer->getIsVideoSucceeded());
}

TEST_F(ReviveLayerTest, SkippingWhileTheVideoIsAskedForLetsItsLateReportsGo) {
    delegate_.removes = true;
    ReviveLayer* layer = showRevive();
    engine::MenuItem* skip = skipItem(layer);
    const engine::Vec2 at = worldCenter(skip);
    // Past the 0.8 s from which the skip works, and well short of the two seconds of the
    // countdown.
    step(50);
    touchDisk();
    ASSERT_EQ(registeredDelegate(), layer);
    // The layer may be destroyed by this tap, so neither it nor its button is used below. The
    // request can't be taken back and its report still comes a second later, which is why the skip
    // has to unregister the layer.
    tap(at);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
    EXPECT_EQ(registeredDelegate(), nullptr);
    step(kVideoFrames);
    EXPECT_EQ(countVideo("<- didVideoAdShowFinish(true)"), 1);
    EXPECT_EQ(delegate_.calls, std::vector<std::string>{"ending"});
}

// --- over a real run ---

class ReviveInGameTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        ASSERT_TRUE(video_.setLogPath(dir_.file("video.log")));
        NativeInterface::setHost(&video_);
        // Two clears: a goal of 90, so worlds change at 30 and 60.
        PrivateUserDefault::setClearCount(1, 2);
        PrivateUserDefault::setIsChallengeMode(false);
        // The clear count and the mode are saved first, so that the scene finds them when it sets
        // its goal.
        runScene(GameScene::createScene(kGameModeNormal, 1, false));
        scene_ = dynamic_cast<GameScene*>(findByTags({2}));
        ASSERT_NE(scene_, nullptr);
        // Sends the help card away, which starts the run; the ten frames cover its fade.
        tap(engine::Vec2(W / 2, H / 2));
        step(10);
    }
    void TearDown() override {
        VideoAdUtil::getInstance()->destroyDelegate();
        GameFixture::TearDown();
    }
    // Climbs with the finger held from this score until the head leaves through the top (a death that can
    // be continued), then waits the half second before the overlay.
    ReviveLayer* dieAt(int score) {
        // Points are added directly, so dieAt(65) crosses the world changes at 30 and 60 without
        // flying. A score already past the target is left as it is.
        while (scene_->getScore() < score)
            scene_->addScore();
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchTouch(engine::TouchPhase::Began, 1, engine::Vec2(W / 2, H / 2));
        for (int frame = 0; frame < 600 && !scene_->getIsGameOver(); ++frame)
            step();
        events->dispatchTouch(engine::TouchPhase::Ended, 1, engine::Vec2(W / 2, H / 2));
        // EXPECT and not ASSERT, because ASSERT_* returns without a value and can't stand in a
        // function that returns a pointer.
        EXPECT_TRUE(scene_->getIsGameOver());
        EXPECT_TRUE(scene_->getCanRevive());
        step(31);
        // Null when the death brought no revive overlay, which some tests expect.
        return dynamic_cast<ReviveLayer*>(scene_->getChildByTag(GameScene::kTagRevive));
    }
    void touchDisk() { tap(engine::Vec2(W / 2, H / 2)); }
    // The revive card after a watched video; its tap starts the revive animation.
    void reviveWithTheVideo() {
        touchDisk();
        step(kVideoFrames + 2);
        auto* help = dynamic_cast<HelpLayer*>(scene_->getChildByTag(9));
        // A failure here leaves this helper alone; the calling test runs on.
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->getIsRevive());
        tap(engine::Vec2(W / 2, H / 2));
        step(10);
    }

    DesktopVideo video_;
    GameScene* scene_ = nullptr;
};

TEST_F(ReviveInGameTest, AWatchedVideoTakesTheLayerAwayAndShowsTheReviveCard) {
    ReviveLayer* revive = dieAt(65);
    ASSERT_NE(revive, nullptr);
    // Read after the death, since the climb itself may have added points to the 65.
    const int score = scene_->getScore();
    EXPECT_EQ(revive->getLocalZOrder(), GameScene::kTagRevive);
    EXPECT_EQ(text(revive->getChildByTag(ReviveLayer::kTagText)),
              "ステージクリアまで\nあと " + std::to_string(90 - score));
    EXPECT_EQ(scene_->getChildByTag(GameScene::kTagEnding), nullptr);

    touchDisk();
    step(kVideoFrames + 2);
    EXPECT_EQ(scene_->getChildByTag(GameScene::kTagRevive), nullptr);
    EXPECT_EQ(scene_->getChildByTag(GameScene::kTagEnding), nullptr);
    auto* help = dynamic_cast<HelpLayer*>(scene_->getChildByTag(9));
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->getIsRevive());
    EXPECT_FALSE(scene_->getIsGameOver());
    EXPECT_EQ(scene_->getReviveStock(), 1) << "two worlds passed, one revive used";
    EXPECT_EQ(scene_->getScore(), score);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 0) << "the run is not over";
}

TEST_F(ReviveInGameTest, AGoalOfNinetyGivesTwoRevivesAndNoThird) {
    // 65 points have passed two world changes, so two revives are in stock. The first death leaves
    // 1, the second 0, and the third goes straight to the ending. The play count rises at that
    // point, once for the whole run.
    ASSERT_NE(dieAt(65), nullptr);
    reviveWithTheVideo();
    ASSERT_NE(dieAt(70), nullptr) << "the second world change still has a revive";
    reviveWithTheVideo();
    EXPECT_EQ(scene_->getReviveStock(), 0);
    EXPECT_EQ(dieAt(75), nullptr);
    EXPECT_NE(scene_->getChildByTag(GameScene::kTagEnding), nullptr);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
}

TEST_F(ReviveInGameTest, AClosedVideoEndsTheRunWithTheFailureAboveTheEnding) {
    video_.setOutcome(DesktopVideo::Outcome::Close);
    // 40 points have passed the world change at 30, which is enough for one revive.
    ASSERT_NE(dieAt(40), nullptr);
    touchDisk();
    step(kVideoFrames + 2);
    EXPECT_EQ(scene_->getChildByTag(GameScene::kTagRevive), nullptr);
    EXPECT_NE(dynamic_cast<EndingLayer*>(scene_->getChildByTag(GameScene::kTagEnding)), nullptr);
    // The text lies on the running scene, the parent that holds scene_, so a lookup among the
    // children of scene_ would not find it.
    engine::Node* root = engine::Director::getInstance()->getRunningScene();
    EXPECT_EQ(text(root->getChildByTag(ReviveLayer::kTagFailureText)), kFailure);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
}

TEST_F(ReviveInGameTest, TheEndOfTheCountdownShowsTheEnding) {
    ASSERT_NE(dieAt(40), nullptr);
    // Longer than the 120 frames of the countdown, with no touch on the disk.
    step(125);
    EXPECT_EQ(scene_->getChildByTag(GameScene::kTagRevive), nullptr);
    EXPECT_NE(scene_->getChildByTag(GameScene::kTagEnding), nullptr);
    // A video was to be had, so the ending came from the countdown and not from a missing video.
    EXPECT_EQ(video_.getOutcome(), DesktopVideo::Outcome::Succeed);
    EXPECT_EQ(PrivateUserDefault::getPlayCount(1), 1);
}

TEST_F(ReviveInGameTest, WithNoVideoTheRunGoesStraightToTheEnding) {
    // Set before the death, because the overlay is offered only when a video is available. The
    // death itself can still be continued, as dieAt checks, yet it returns null.
    video_.setOutcome(DesktopVideo::Outcome::None);
    EXPECT_EQ(dieAt(40), nullptr);
    EXPECT_NE(scene_->getChildByTag(GameScene::kTagEnding), nullptr);
}

}  // namespace
