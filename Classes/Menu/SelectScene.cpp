/*
 * Builds the stage select, a white ground with a column of stage buttons and a back button, and
 * leaves it through a fade to the game or the title. init reads the screen size, platform and game
 * mode first, because the builders and the later scene change depend on them. Each stage button
 * carries its stage number as its tag, which a tap copies into selectedStage_ for startGame to
 * read. Unlocks and clear counts are read while the buttons are made, so a later change to them
 * does not show on buttons already built.
 */
#include "Menu/SelectScene.h"

#include <cstdio>
#include <new>
#include <vector>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "App/GameUi.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Game/Layers/SkinFunction.h"
#include "Menu/TitleScene.h"
#include "Native/NativeInterface.h"
#include "engine/Device.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace {

constexpr float kFadeDuration = 0.3f;
constexpr float kStageScale = 1.25f;
constexpr float kPaddingIPad = 8.f;
constexpr float kPadding = 16.5f;
// A column taller than the screen less this much above and below is scaled down to fit: ten buttons of 30
// with the phone spacing take 448.5 points, more than a 768 x 1024 window shows (426.7).
constexpr float kColumnMargin = 10.f;
// From this many clears on, the button cycles through the rainbow.
constexpr int kRainbowClears = 12;
// The part of the badge's width the level text may fill before it is scaled down.
constexpr float kBadgeTextShare = 0.8f;
using AssetNames::kTapSound;

// The back button sits where a run has its pause button: top left, 12.5 from the left, 15 from the top.
constexpr float kHomeLeft = 12.5f;
constexpr float kHomeTop = 15.f;
constexpr float kHomeScale = 1.25f;
constexpr const char* kHomeArrow = "\u2190";
constexpr float kHomeArrowSize = 18.f;
// The arrow sits below the middle of its text box.
constexpr float kHomeArrowLift = 1.5f;

// The tints of one stage button; the frame colour also tints its level badge.
struct StageColors {
    engine::Color3B frame;
    engine::Color3B pressed;
    engine::Color3B text;
};

// With no clears the frame is black, and only the text colour tells an open stage from a locked
// one. After that each clear moves the hue on by 30 degrees: 1 clear gives 0, 2 give 30, 11 give
// 300. From 12 on the hue is 0 again, the colour the frame has before the rainbow animation
// changes it.
StageColors stageColors(int clears, bool unlocked) {
    if (clears <= 0)
        return {engine::Color3B::BLACK, engine::Color3B::BLACK,
                unlocked ? engine::Color3B::WHITE : engine::Color3B::GRAY};
    const int hue = clears < kRainbowClears ? (clears - 1) * 30 : 0;
    const engine::Color3B frame = SkinFunction::createColorWithHSV(hue, 100, 100);
    return {frame, SkinFunction::createDarkColor(frame), engine::Color3B::WHITE};
}

// A picture of the back button, drawn like the other buttons: the badge shape (white fill, black rim) with a
// black arrow on it; the pressed picture tints the shape grey.
engine::Sprite* createHomeImage(const engine::Color3B& tint) {
    engine::Sprite* base = engine::Sprite::createWithSpriteFrameName("select_icon_base.png");
    // Without the badge shape there is no picture, and setHomeButton then adds no button; a failed
    // arrow only leaves the badge bare.
    if (!base)
        return nullptr;
    base->setColor(tint);
    if (engine::Label* arrow =
            engine::Label::createWithTTF(kHomeArrow, AssetNames::kArialFont, kHomeArrowSize)) {
        const engine::Size size = base->getContentSize();
        arrow->setColor(engine::Color3B::BLACK);
        arrow->setPosition(size.width / 2, size.height / 2 + kHomeArrowLift);
        base->addChild(arrow);
    }
    return base;
}

}  // namespace

// The select is added as a child of a plain scene, and that outer scene is what the caller gets,
// or null if either could not be made.
engine::Scene* SelectScene::createScene(_GameMode mode) {
    engine::Scene* scene = engine::Scene::create();
    SelectScene* select = create(mode);
    if (!scene || !select) {
        engine::log("SelectScene: cannot create the stage select");
        return nullptr;
    }
    scene->addChild(select, kTagSelectScene, kTagSelectScene);
    return scene;
}

SelectScene* SelectScene::create(_GameMode mode) {
    return engine::createAutoreleased(new SelectScene(), [mode](SelectScene* s) { return s->init(mode); });
}

bool SelectScene::init(_GameMode mode) {
    if (!engine::Scene::init())
        return false;
    winSize = engine::Director::getInstance()->getVisibleSize();
    center_ = engine::Vec2(winSize.width / 2, winSize.height / 2);
    targetPlatform_ = engine::Device::getTargetPlatform();
    gameMode_ = mode;
    setBG();
    setStages();
    setHomeButton();
    return true;
}

SelectScene::~SelectScene() = default;

void SelectScene::setBG() {
    if (auto* background =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height))
        addChild(background, kTagBackground, kTagBackground);
}

// Null when a frame picture or the item itself cannot be made, and setStages then leaves that
// stage out of the column. A missing text or badge picture only leaves that part off the button.
engine::MenuItem* SelectScene::createStageItem(int stage) {
    const int unlockedStage = PrivateUserDefault::getUnlockedStage();
    // The stored number is the highest open stage: 4 opens stages 1 to 4.
    const bool unlocked = unlockedStage >= stage;
    const int clears = PrivateUserDefault::getClearCount(stage);
    const StageColors colors = stageColors(clears, unlocked);

    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName("select_btn_frame.png");
    // The two states need a sprite each, because each has its own tint and only the normal one
    // carries the rainbow and the badge.
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName("select_btn_frame.png");
    if (!normal || !pressed)
        return nullptr;
    normal->setColor(colors.frame);
    pressed->setColor(colors.pressed);
    if (clears >= kRainbowClears)
        normal->runAction(SkinFunction::createRainbowAnimation());

    auto* item = engine::MenuItemSprite::create(normal, pressed,
                                                [this](engine::Ref* sender) { stageTouched(sender); });
    if (!item)
        return nullptr;
    item->setTag(stage);
    item->setScale(kStageScale);

    // The scale above is on the item, not on the picture, so this box is in the item's own
    // unscaled units, as the positions of its children must be.
    const engine::Size box = normal->getBoundingBox().size;
    // The longest name, for stage 10, has 25 characters, so it fits with its closing null.
    char frameName[40];
    std::snprintf(frameName, sizeof frameName, "select_btn_text_%d_%s.png", stage,
                  GameText::isJapanese() ? "jp" : "en");
    if (engine::Sprite* text = engine::Sprite::createWithSpriteFrameName(frameName)) {
        text->setColor(colors.text);
        text->setPosition(box.width / 2, box.height / 2);
        // Added to the item rather than to one picture, so the text does not depend on which state
        // is showing.
        item->addChild(text);
    }

    // A locked stage keeps its place in the column but cannot be tapped.
    if (stage > unlockedStage)
        item->setEnabled(false);

    if (clears > 0) {
        if (engine::Sprite* badge = engine::Sprite::createWithSpriteFrameName("select_icon_base.png")) {
            badge->setColor(colors.frame);
            // Pinned a third of the way in from its left side and at half height, the badge sits
            // on the frame's top right corner with two thirds of its width sticking out.
            badge->setAnchorPoint(engine::Vec2(0.3333f, 0.5f));
            badge->setPosition(box.width, box.height);
            normal->addChild(badge);
            // The level the next run of this stage plays.
            char level[24];
            // After 3 clears the badge reads Lv4.
            std::snprintf(level, sizeof level, "Lv%d", CommonFunction::addSaturated(clears, 1));
            if (engine::Label* label = engine::Label::createWithTTF(level, AssetNames::kMainFont, 12)) {
                const engine::Size badgeSize = badge->getContentSize();
                label->setPosition(badgeSize.width / 2, badgeSize.height / 2);
                const float labelWidth = label->getContentSize().width;
                // Text is only ever shrunk: a badge 30 wide allows 24, so a label 32 wide is
                // scaled to 0.75 and one 20 wide is left alone.
                if (labelWidth > kBadgeTextShare * badgeSize.width)
                    label->setScale(kBadgeTextShare * badgeSize.width / labelWidth);
                badge->addChild(label);
            }
        }
    }
    return item;
}

void SelectScene::setStages() {
    std::vector<engine::MenuItem*> items;
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (engine::MenuItem* item = createStageItem(stage))
            items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    if (!menu)
        return;
    menu->setPosition(center_);
    float padding = targetPlatform_ == engine::kPlatformIPad ? kPaddingIPad : kPadding;
    // Ten buttons have nine gaps. An empty list is handled apart because size() is unsigned and 0
    // - 1 would wrap to a huge number.
    float columnHeight = padding * static_cast<float>(items.empty() ? 0 : items.size() - 1);
    for (const engine::MenuItem* item : items)
        columnHeight += item->getBoundingBox().size.height;
    const float room = winSize.height - 2 * kColumnMargin;
    // In a window 426.7 high the room is 406.7, so a column of 448.5 is scaled by about 0.907:
    // buttons of 30 become 27.2 and gaps of 16.5 about 15. A window with no room at all keeps the
    // full size, as the factor would be zero or negative.
    if (columnHeight > room && room > 0.f) {
        // Buttons and spacing shrink together, so the column keeps its look.
        const float fit = room / columnHeight;
        // Multiplies the scale each button already has, so 1.25 becomes about 1.13 and is not
        // replaced by the factor.
        for (engine::MenuItem* item : items)
            item->setScale(item->getScale() * fit);
        padding *= fit;
    }
    // Comes after the scaling, because the layout has to use the final button heights and spacing.
    menu->alignItemsVerticallyWithPadding(padding);
    addChild(menu, kTagStageMenu, kTagStageMenu);
}

void SelectScene::setHomeButton() {
    engine::Sprite* normal = createHomeImage(engine::Color3B::WHITE);
    engine::Sprite* pressed = createHomeImage(engine::Color3B::GRAY);
    if (!normal || !pressed)
        return;
    auto* item =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref* sender) { homeTouched(sender); });
    if (!item)
        return;
    item->setScale(kHomeScale);
    engine::Menu* menu = engine::Menu::create({item});
    if (!menu)
        return;
    // Measured after setScale, so it is the size on screen. The position is the button's centre,
    // hence the half sizes: a button 40 wide is centred 32.5 from the left, which leaves its edge
    // at 12.5.
    const engine::Size size = item->getBoundingBox().size;
    menu->setPosition(size.width / 2 + kHomeLeft, winSize.height - kHomeTop - size.height / 2);
    addChild(menu, kTagHomeMenu, kTagHomeMenu);
}

void SelectScene::onEnter() {
    engine::Scene::onEnter();
    NativeInterface::showIconAd(0);
}

void SelectScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
}

void SelectScene::onExit() {
    NativeInterface::showIconAd(0);
    engine::Scene::onExit();
}

void SelectScene::stageTouched(engine::Ref* sender) {
    auto* item = dynamic_cast<engine::Node*>(sender);
    if (!item)
        return;
    CommonFunction::myEffectPlayWithFile(kTapSound);
    // Must be set before startGame, which takes the stage number from this field. The item's tag
    // is the stage number, so no lookup by position in the menu is needed, even when a button was
    // left out.
    selectedStage_ = item->getTag();
    CommonFunction::stopBackPlayMusic();
    startGame();
}

void SelectScene::startGame() {
    GameUi::replaceWithFade(GameScene::createScene(gameMode_, selectedStage_, false), kFadeDuration,
                            "SelectScene");
}

// Unlike a stage tap, going back does not stop the music here.
void SelectScene::homeTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    GameUi::replaceWithFade(TitleScene::createScene(false), kFadeDuration, "SelectScene");
}
