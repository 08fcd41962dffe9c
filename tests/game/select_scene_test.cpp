/*
 * Checks the stage selection screen by building it for real, then reading its node tree and
 * driving it with taps and frame steps. Where a test needs saved progress, a platform or a window
 * size, it sets that before showSelect, so that the scene is built from it. Helpers then find
 * nodes by tag path and return null when nothing fits, which the tests turn into failures or use
 * to show that a part is absent. Leaving the screen takes a fade, so a test steps kFadeFrames
 * (half a second at 60 frames a second) before it looks at which layer is running.
 */
#include "Menu/SelectScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/TitleScene.h"
#include "engine/AudioEngine.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "tests/support/GameFixture.h"

namespace engine {
// Stands in the engine namespace because GoogleTest finds PrintTo by argument-dependent lookup,
// which searches the namespace of the type. The casts make the channels print as numbers even if
// they are stored as char-sized values.
void PrintTo(const Color3B& c, std::ostream* out) {
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
}  // namespace engine

namespace {

using engine::Color3B;

// Long enough for the 0.3 s fade to end.
constexpr int kFadeFrames = 30;

// Helpers shared by the plain tests and, through derived classes, by the parameterised ones.
class SelectSceneTest : public testing_support::GameFixture {
protected:
    // Returns null if no layer with the tag is found or if it has another type, so callers assert
    // on the result before they go on.
    SelectScene* showSelect() {
        runScene(SelectScene::createScene(kGameModeNormal));
        return dynamic_cast<SelectScene*>(findByTags({SelectScene::kTagSelectScene}));
    }
    // Walks from tag 1, the select layer, through tag 2, the stage menu, to the item, whose tag is
    // the stage number itself. A missing node and one of another type both give null.
    static engine::MenuItemSprite* stageItem(int stage) {
        return dynamic_cast<engine::MenuItemSprite*>(findByTags({1, 2, stage}));
    }
    // The sprite of the stage number: the item's own child that is not one of its images.
    static engine::Sprite* stageText(engine::MenuItemSprite* item) {
        for (engine::Node* child : item->getChildren()) {
            // The three state images are children of the item too, so they are ruled out by
            // pointer, and the first child left over is taken as the number.
            if (child != item->getNormalImage() && child != item->getSelectedImage() &&
                child != item->getDisabledImage())
                return dynamic_cast<engine::Sprite*>(child);
        }
        // Reached when the item holds nothing but its images.
        return nullptr;
    }
    // The badge hangs on the normal image and not on the item, so it is looked up as that image's
    // first child. Null means that there is no image, no child, or a child that is not a sprite.
    static engine::Sprite* badge(engine::MenuItemSprite* item) {
        engine::Node* normal = item->getNormalImage();
        return normal && !normal->getChildren().empty()
                   ? dynamic_cast<engine::Sprite*>(normal->getChildren()[0])
                   : nullptr;
    }
    // Looks only at direct children of the running scene. Once another scene has taken over, the
    // old layer is no longer found there, which is how the tests tell that a transition has or has
    // not happened.
    template <class T>
    static T* running(int tag) {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene ? dynamic_cast<T*>(scene->getChildByTag(tag)) : nullptr;
    }
    // Searches the whole record by file name, so the rest of the recorded text does not matter. A
    // sound from an earlier step counts as well unless the record is cleared first.
    bool tapSoundPlayed() const {
        const std::vector<std::string>& calls = engine::AudioEngine::recordedCalls();
        return std::any_of(calls.begin(), calls.end(), [](const std::string& call) {
            return call.find("btn_tap.mp3") != std::string::npos;
        });
    }
};

// One row of expectations for stage 2: unlockedStage 1 leaves it locked, 3 opens it. The rows are
// filled by position, so a change in the order of the fields must be carried into each row.
struct ColorCase {
    const char* name;
    int unlockedStage;
    int clears;
    Color3B frame;
    Color3B pressed;
    Color3B text;
    bool enabled;
    const char* badge;  // null: no badge
    // Whether the frame colour has moved away from its starting value 15 frames later.
    bool rainbow;
};

// Makes GoogleTest show the name of the case instead of the raw bytes of the struct.
void PrintTo(const ColorCase& c, std::ostream* out) {
    *out << c.name;
}

class SelectColorTest : public SelectSceneTest, public ::testing::WithParamInterface<ColorCase> {};

// The colours are compared before any frames are stepped by the test, because a rainbow button
// changes its colour as time passes. The last check then steps on purpose to tell cycling buttons
// from still ones.
TEST_P(SelectColorTest, ButtonsAreColouredAndBadgedByClearCount) {
    const ColorCase& c = GetParam();
    constexpr int kStage = 2;
    PrivateUserDefault::setUnlockedStage(c.unlockedStage);
    PrivateUserDefault::setClearCount(kStage, c.clears);
    ASSERT_NE(showSelect(), nullptr);

    engine::MenuItemSprite* item = stageItem(kStage);
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->getScale(), 1.25f);
    EXPECT_EQ(item->isEnabled(), c.enabled);
    ASSERT_NE(item->getNormalImage(), nullptr);
    ASSERT_NE(item->getSelectedImage(), nullptr);
    EXPECT_EQ(item->getNormalImage()->getColor(), c.frame);
    EXPECT_EQ(item->getSelectedImage()->getColor(), c.pressed);
    engine::Sprite* text = stageText(item);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getColor(), c.text);
    // The number sits in the middle of the frame.
    const engine::Size frame = item->getNormalImage()->getContentSize();
    EXPECT_FLOAT_EQ(text->getPositionX(), frame.width / 2);
    EXPECT_FLOAT_EQ(text->getPositionY(), frame.height / 2);

    engine::Sprite* level = badge(item);
    if (!c.badge) {
        EXPECT_EQ(level, nullptr);
    } else {
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getColor(), c.frame);
        // Hung on the normal image's top-right corner.
        const engine::Size box = item->getNormalImage()->getContentSize();
        EXPECT_FLOAT_EQ(level->getPositionX(), box.width);
        EXPECT_FLOAT_EQ(level->getPositionY(), box.height);
        ASSERT_EQ(level->getChildren().size(), 1u);
        auto* label = dynamic_cast<engine::Label*>(level->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), c.badge);
        // The anchor is the point of the badge that lies on the corner: a third of its width is
        // left of the corner and two thirds stick out to the right, while its height is split
        // evenly by the top edge.
        EXPECT_FLOAT_EQ(level->getAnchorPoint().x, 0.3333f);
        EXPECT_FLOAT_EQ(level->getAnchorPoint().y, 0.5f);
        EXPECT_FLOAT_EQ(label->getPositionX(), level->getContentSize().width / 2);
        EXPECT_FLOAT_EQ(label->getPositionY(), level->getContentSize().height / 2);
        EXPECT_FLOAT_EQ(label->getTTFFontSize(), 12.f);
        // Shrunk to exactly 0.8 of the badge when wider, else left at its size.
        const float fit = 0.8f * level->getContentSize().width;
        const float width = label->getContentSize().width;
        // For example, a badge 40 wide gives a fit of 32, so a label 50 wide must be scaled to
        // 0.64, while one 30 wide keeps a scale of 1.
        EXPECT_FLOAT_EQ(label->getScale(), width > fit ? fit / width : 1.f);
    }

    // A quarter of a second into the rainbow the button is no longer red.
    step(15);
    const bool cycled = item->getNormalImage()->getColor() != c.frame;
    EXPECT_EQ(cycled, c.rainbow);
}

// The badge shows the clear count plus one, and the pressed colour is the frame colour with 50
// taken off each lit channel, 255 to 205. Eleven and twelve clears mark the border: at twelve the
// frame is red again, as after one clear, but now cycles. The last row shows that a locked stage
// with clears keeps its colours and badge yet stays disabled. The names become test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Clears, SelectColorTest,
    ::testing::Values(ColorCase{"LockedNeverCleared", 1, 0, Color3B::BLACK, Color3B::BLACK, Color3B::GRAY,
                                false, nullptr, false},
                      ColorCase{"UnlockedNeverCleared", 3, 0, Color3B::BLACK, Color3B::BLACK, Color3B::WHITE,
                                true, nullptr, false},
                      ColorCase{"ClearedOnce", 3, 1, Color3B(255, 0, 0), Color3B(205, 0, 0), Color3B::WHITE,
                                true, "Lv2", false},
                      ColorCase{"ClearedEleven", 3, 11, Color3B(255, 0, 255), Color3B(205, 0, 205),
                                Color3B::WHITE, true, "Lv12", false},
                      ColorCase{"ClearedTwelve", 3, 12, Color3B(255, 0, 0), Color3B(205, 0, 0),
                                Color3B::WHITE, true, "Lv13", true},
                      // A long level text is shrunk to fit the badge.
                      ColorCase{"ClearedNinetyNine", 3, 99, Color3B(255, 0, 0), Color3B(205, 0, 0),
                                Color3B::WHITE, true, "Lv100", true},
                      ColorCase{"LockedButCleared", 1, 1, Color3B(255, 0, 0), Color3B(205, 0, 0),
                                Color3B::WHITE, false, "Lv2", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SelectSceneTest, ChildrenAndTheStageColumn) {
    SelectScene* select = showSelect();
    ASSERT_NE(select, nullptr);
    // Each child's drawing order equals its tag, so a higher tag is drawn later.
    for (int tag : {1, 2, 3}) {
        ASSERT_NE(select->getChildByTag(tag), nullptr) << tag;
        EXPECT_EQ(select->getChildByTag(tag)->getLocalZOrder(), tag);
    }
    // Stage 1 on top, every button on the screen.
    for (int stage = 1; stage <= SelectScene::kStageCount; ++stage) {
        engine::MenuItemSprite* item = stageItem(stage);
        ASSERT_NE(item, nullptr) << stage;
        const engine::Vec2 centre = worldCenter(item);
        EXPECT_FLOAT_EQ(centre.x, 160.f);
        EXPECT_GT(centre.y, 0.f);
        EXPECT_LT(centre.y, 480.f);
        if (stage > 1) {
            // The y axis points up, so a lower button has the smaller y.
            EXPECT_LT(centre.y, worldCenter(stageItem(stage - 1)).y) << stage;
        }
    }
}

struct SpacingCase {
    const char* platform;
    float padding;
};

void PrintTo(const SpacingCase& c, std::ostream* out) {
    *out << c.platform;
}

class SelectSpacingTest : public SelectSceneTest, public ::testing::WithParamInterface<SpacingCase> {};

// Stages 5 and 6 straddle the middle of the ten. With buttons 40 high and a gap of 16.5 their
// centres lie 56.5 apart, at 28.25 and -28.25 from the menu, and the sum is 0.
TEST_P(SelectSpacingTest, ColumnIsCentredWithThePaddingOfThePlatform) {
    const SpacingCase& c = GetParam();
    ASSERT_TRUE(engine::Device::setPlatformOverride(c.platform));
    ASSERT_NE(showSelect(), nullptr);
    engine::Node* menu = findByTags({1, SelectScene::kTagStageMenu});
    ASSERT_NE(menu, nullptr);
    EXPECT_FLOAT_EQ(menu->getPositionX(), 160.f);
    EXPECT_FLOAT_EQ(menu->getPositionY(), 240.f);
    for (int stage = 2; stage <= SelectScene::kStageCount; ++stage) {
        const engine::Node* above = stageItem(stage - 1);
        const engine::Node* below = stageItem(stage);
        ASSERT_NE(below, nullptr);
        // Lower edge of the upper button minus upper edge of the lower one. With centres at 100
        // and 43.5 and heights of 40, that is 80 - 63.5 = 16.5. The bounding box is used because
        // the buttons are scaled by 1.25.
        const float gap = (above->getPositionY() - above->getBoundingBox().size.height / 2) -
                          (below->getPositionY() + below->getBoundingBox().size.height / 2);
        EXPECT_NEAR(gap, c.padding, 1e-3f) << stage;
    }
    // Ten equal buttons: the middle of the column is the menu's point.
    EXPECT_NEAR(stageItem(5)->getPositionY() + stageItem(6)->getPositionY(), 0.f, 1e-3f);
}

// The tablet row expects about half the padding of the other three.
INSTANTIATE_TEST_SUITE_P(Platforms, SelectSpacingTest,
                         ::testing::Values(SpacingCase{"ipad", 8.f}, SpacingCase{"iphone", 16.5f},
                                           SpacingCase{"android", 16.5f}, SpacingCase{"desktop", 16.5f}),
                         [](const auto& info) { return std::string(info.param.platform); });

// Every button whole on the screen, stage 1 on top, in any window from a short tablet one to a tall phone.
TEST_F(SelectSceneTest, TheColumnFitsTheHeightOfEveryWindow) {
    const struct {
        const char* platform;
        float frameWidth;
        float frameHeight;
    } windows[] = {{"desktop", 768.f, 1024.f}, {"android", 768.f, 1024.f}, {"ipad", 768.f, 1024.f},
                   {"desktop", 640.f, 960.f},  {"iphone", 640.f, 1440.f},  {"desktop", 900.f, 1000.f}};
    for (const auto& w : windows) {
        ASSERT_TRUE(engine::Device::setPlatformOverride(w.platform));
        engine::Director* director = engine::Director::getInstance();
        director->setFrameSize(engine::Size(w.frameWidth, w.frameHeight));
        // The width stays at 320 and the height follows the shape of the window: 768x1024 gives
        // about 427, 640x1440 gives 720 and 900x1000 only about 356, the tightest case here. This
        // has to come before showSelect so that the column is laid out for the new height.
        director->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::FIXED_WIDTH);
        const float height = director->getWinSize().height;
        ASSERT_NE(showSelect(), nullptr);
        // Holds the lower edge of the button above. It starts beyond the top of the screen so that
        // stage 1, which has no button above it, passes the overlap check.
        float lastTop = height + 1.f;
        for (int stage = 1; stage <= SelectScene::kStageCount; ++stage) {
            engine::MenuItemSprite* item = stageItem(stage);
            ASSERT_NE(item, nullptr);
            const engine::Vec2 centre = worldCenter(item);
            const float half = item->getBoundingBox().size.height / 2;
            EXPECT_GE(centre.y - half, 0.f) << w.platform << " " << w.frameHeight << " stage " << stage;
            EXPECT_LE(centre.y + half, height) << w.platform << " " << w.frameHeight << " stage " << stage;
            EXPECT_LT(centre.y + half, lastTop) << "buttons overlap, stage " << stage;
            lastTop = centre.y - half;
        }
    }
}

TEST_F(SelectSceneTest, MissingPicturesLeaveAnEmptyColumnAndNoCrash) {
    // Frames already in the cache would still be found, so the cache is emptied as well as the
    // search paths narrowed.
    engine::SpriteFrameCache::getInstance()->removeAll();
    engine::FileUtils::getInstance()->setSearchPaths({"images", "sounds"});
    // A cleared stage is one that would carry a badge, so the missing pictures are met with that
    // progress set too.
    PrivateUserDefault::setClearCount(1, 3);
    SelectScene* select = showSelect();
    ASSERT_NE(select, nullptr);
    EXPECT_NE(select->getChildByTag(SelectScene::kTagBackground), nullptr);
    engine::Node* menu = select->getChildByTag(SelectScene::kTagStageMenu);
    // Either outcome is accepted: no menu at all, or a menu without items.
    if (menu) {
        EXPECT_TRUE(menu->getChildren().empty());
    }
    tap(engine::Vec2(160, 240));
    step(kFadeFrames);
    // Comparing with the first pointer shows that the tap neither left the screen nor built it
    // anew.
    EXPECT_EQ(running<SelectScene>(SelectScene::kTagSelectScene), select);
    const std::vector<std::string> log = logLines();
    // The missing picture must be named in the log and not be passed over in silence.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("select_btn_frame.png") != std::string::npos;
    }));
}

TEST_F(SelectSceneTest, LockedStagesRefuseTouches) {
    ASSERT_NE(showSelect(), nullptr);
    // Drops whatever was recorded while the screen opened, so that only the taps below can make
    // the final check fail.
    engine::AudioEngine::clearRecordedCalls();
    // No unlocked stage is set in this test, so the stage just after the first and the very last
    // one are both expected to be closed.
    for (int stage : {2, 10}) {
        tap(worldCenter(stageItem(stage)));
        step(kFadeFrames);
        EXPECT_NE(running<SelectScene>(SelectScene::kTagSelectScene), nullptr) << stage;
    }
    EXPECT_FALSE(tapSoundPlayed());
}

class SelectStartTest : public SelectSceneTest, public ::testing::WithParamInterface<int> {};

TEST_P(SelectStartTest, TouchingAStageStartsAnOrdinaryRunOfIt) {
    const int stage = GetParam();
    PrivateUserDefault::setUnlockedStage(10);
    SelectScene* select = showSelect();
    ASSERT_NE(select, nullptr);
    tap(worldCenter(stageItem(stage)));
    // Read straight after the tap, while the select layer is still there; after the fade the
    // pointer may no longer be valid.
    EXPECT_EQ(select->getSelectedStage(), stage);
    EXPECT_TRUE(tapSoundPlayed());
    step(kFadeFrames);
    auto* game = running<GameScene>(2);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getStageId(), stage);
}

INSTANTIATE_TEST_SUITE_P(Stages, SelectStartTest, ::testing::Values(1, 4, 10));

// The item's local point (0, height) is its top-left corner. It must lie 12.5 from the left edge
// and 15 below the top of the 480-high screen.
TEST_F(SelectSceneTest, BackButtonSitsWhereARunHasItsPauseButton) {
    ASSERT_NE(showSelect(), nullptr);
    engine::Node* menu = findByTags({1, SelectScene::kTagHomeMenu});
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getChildren().size(), 1u);
    engine::Node* item = menu->getChildren()[0];
    const engine::Vec2 corner = item->convertToWorldSpace(engine::Vec2(0, item->getContentSize().height));
    EXPECT_NEAR(corner.x, 12.5f, 0.01f);
    EXPECT_NEAR(corner.y, 480.f - 15.f, 0.01f);
}

TEST_F(SelectSceneTest, BackButtonReturnsToTheTitle) {
    ASSERT_NE(showSelect(), nullptr);
    engine::Node* menu = findByTags({1, SelectScene::kTagHomeMenu});
    ASSERT_NE(menu, nullptr);
    tap(worldCenter(menu->getChildren()[0]));
    EXPECT_TRUE(tapSoundPlayed());
    step(kFadeFrames);
    EXPECT_NE(running<TitleScene>(1), nullptr);
}

TEST_F(SelectSceneTest, EscapeHookFindsTheLayerAndReturnsToTheTitle) {
    ASSERT_NE(showSelect(), nullptr);
    // What the desktop's Escape does: find the select layer in the running scene by its tag.
    auto* select = running<SelectScene>(SelectScene::kTagSelectScene);
    ASSERT_NE(select, nullptr);
    // Called directly, with no tap, so the method must start the transition by itself.
    select->homeTouched();
    step(kFadeFrames);
    EXPECT_NE(running<TitleScene>(1), nullptr);
}

TEST_F(SelectSceneTest, IconAdsAreOffOnEnterAndOnLeave) {
    ASSERT_NE(showSelect(), nullptr);
    EXPECT_EQ(hostLines(), std::vector<std::string>{"showIconAd(0)"});
    running<SelectScene>(SelectScene::kTagSelectScene)->homeTouched();
    step(kFadeFrames);
    const std::vector<std::string> lines = hostLines();
    // The total includes the line from entering, so 2 means one more on leaving. Counting, unlike
    // the full comparison above, leaves room for other lines written during the change of scene.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "showIconAd(0)"), 2);
}

}  // namespace
