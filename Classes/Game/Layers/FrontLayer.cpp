/*
 * Shows the weather in front of the game and announces a skin's name when it changes. replaceSkin
 * stores the new skin, then changeLayer swaps the weather and showSkinName puts up the label.
 * During a swap two weather layers exist at once, told apart by their tags, and update drives
 * both. Updates are scheduled only between onEnter and onExit.
 */
#include "Game/Layers/FrontLayer.h"

#include <new>

#include "App/AssetNames.h"
#include "App/GameText.h"
#include "Game/Layers/BubbleLayer.h"
#include "Game/Layers/RainLayer.h"
#include "Game/Layers/SkinTable.h"
#include "Game/Layers/SnowLayer.h"
#include "Game/Layers/SparkLayer.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"

namespace {

constexpr int kLastSkin = 6;
constexpr float kWeatherFadeOut = 0.1f;
constexpr float kWeatherFadeIn = 0.2f;

constexpr const char* kNameFont = AssetNames::kMainFont;
constexpr float kNameFontSize = 24.f;
constexpr float kNameHeight = 0.75f;  // of the screen height
constexpr float kNameDelay = 1.f;
constexpr float kNameFade = 0.15f;
constexpr float kNameHold = 0.7f;
constexpr uint8_t kNameOpacity = 204;

}  // namespace

FrontLayer* FrontLayer::create(int skin) {
    return engine::createAutoreleased(new FrontLayer(), [&](FrontLayer* layer) { return layer->init(skin); });
}

bool FrontLayer::init(int skinIndex) {
    if (!Layer::init()) {
        return false;
    }
    size = engine::Director::getInstance()->getWinSize();
    center = engine::Point(size.width * 0.5f, size.height * 0.5f);
    // Only remembered here; weather and name appear once replaceSkin is called.
    skin = skinIndex;
    return true;
}

void FrontLayer::onEnter() {
    Layer::onEnter();
    scheduleUpdate();
}

void FrontLayer::onExit() {
    unscheduleUpdate();
    Layer::onExit();
}

void FrontLayer::update(float dt) {
    // The weather layers keep no clock of their own; the fading one goes on moving until it is gone.
    if (auto* current = dynamic_cast<engine::Layer*>(getChildByTag(kTagWeather))) {
        current->update(dt);
    }
    if (auto* old = dynamic_cast<engine::Layer*>(getChildByTag(kTagOldWeather))) {
        old->update(dt);
    }
}

void FrontLayer::replaceSkin(int skinIndex) {
    // A number above 6 leaves the current weather, name and stored skin untouched.
    if (skinIndex > kLastSkin) {
        return;
    }
    // Stored first, because both calls below read the field rather than the argument.
    skin = skinIndex;
    changeLayer();
    showSkinName();
}

void FrontLayer::changeLayer() {
    if (auto* current = dynamic_cast<engine::Layer*>(getChildByTag(kTagWeather))) {
        // The new tag frees kTagWeather for the next layer while update can still find this one
        // until its fade ends and it removes itself.
        current->setTag(kTagOldWeather);
        current->setLocalZOrder(kTagOldWeather);
        // Lets the layer's fade reach the sprites it holds, which would otherwise keep their full
        // opacity.
        current->setCascadeOpacityEnabled(true);
        current->runAction(engine::Sequence::create(engine::FadeTo::create(kWeatherFadeOut, 0),
                                                    engine::RemoveSelf::create(true)));
    }

    engine::Layer* next = createLayer(skin);
    // A skin without weather ends here, after the old layer has already begun to fade out.
    if (!next) {
        return;
    }
    addChild(next, kTagWeather, kTagWeather);
    next->setCascadeOpacityEnabled(true);
    next->runAction(engine::FadeTo::create(kWeatherFadeIn, 255));
}

// Only skins 1 to 4 have weather; the others, such as 5 and 6, give null.
engine::Layer* FrontLayer::createLayer(int skinIndex) {
    switch (skinIndex) {
        case 1:
            return BubbleLayer::create();
        case 2:
            return SnowLayer::create();
        case 3:
            return RainLayer::create();
        case 4:
            return SparkLayer::create();
        default:
            return nullptr;
    }
}

void FrontLayer::showSkinName() {
    // A quick second change would otherwise leave two names on top of each other.
    if (getChildByTag(kTagSkinName)) {
        removeChildByTag(kTagSkinName, true);
    }

    const SkinTable::Skin& row = SkinTable::skin(skin);
    engine::Label* label = engine::Label::createWithTTF(
        GameText::isJapanese() ? row.nameJa : row.nameEn, kNameFont, kNameFontSize, engine::Size(0, 0),
        engine::TextHAlignment::LEFT, engine::TextVAlignment::TOP);
    if (!label) {
        return;
    }
    label->setColor(engine::Color3B::WHITE);
    label->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    label->setPosition(center.x, size.height * kNameHeight);
    addChild(label, kTagSkinName, kTagSkinName);
    // Hidden before the actions start, so nothing shows during the first second. The name then
    // fades in for 0.15 s to 204 of 255, about 80 percent, holds for 0.7 s and fades out for 0.15
    // s, so it is gone 2 seconds after the change.
    label->setOpacity(0);
    label->runAction(engine::Sequence::create(
        engine::DelayTime::create(kNameDelay), engine::FadeTo::create(kNameFade, kNameOpacity),
        engine::DelayTime::create(kNameHold), engine::FadeTo::create(kNameFade, 0),
        engine::RemoveSelf::create(true)));
}
