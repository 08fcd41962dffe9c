/*
 * Builds the title screen, refreshes it when it is entered and turns taps into sounds, scene
 * changes or host calls. Initialisation adds the children once; later methods find them again by
 * tag instead of keeping pointers, so tags and parents must stay matched. Entering clears the
 * stored challenge flag and updates the best score, while ad requests wait until the fade is over.
 * The two start buttons follow one pattern: stop the music, play the tap sound, then go on
 * directly or through the tutorial, with a TutorialNext value carrying the destination through
 * that detour.
 */
#include "Menu/TitleScene.h"

#include <cstdio>
#include <new>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "App/GameUi.h"
#include "App/PrivateUserDefault.h"
#include "Game/GameScene.h"
#include "Menu/AttractMode.h"
#include "Menu/SelectScene.h"
#include "Native/AdInterstitialUtil.h"
#include "Native/NativeInterface.h"
#include "Tutorial/TutorialScene.h"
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

constexpr int kTagTitleScene = 1;
constexpr float kFadeDuration = 0.8f;
constexpr float kMainMenuPadding = 15.f;
constexpr float kIconPadding = 5.f;
using AssetNames::kTapSound;

}  // namespace

// The title is itself a Scene but goes in as the child of a plain one, with tag and z-order both
// 1. If either object could not be made the result is null, which callers must be ready for.
engine::Scene* TitleScene::createScene(bool isStartingUp) {
    engine::Scene* scene = engine::Scene::create();
    TitleScene* title = createWithStartingUp(isStartingUp);
    if (!scene || !title) {
        engine::log("TitleScene: cannot create the title");
        return nullptr;
    }
    scene->addChild(title, kTagTitleScene, kTagTitleScene);
    return scene;
}

// The constructor is protected, so the object has to be made inside a member; the lambda hands the
// start-up flag on to the initialiser.
TitleScene* TitleScene::createWithStartingUp(bool isStartingUp) {
    return engine::createAutoreleased(
        new TitleScene(), [isStartingUp](TitleScene* t) { return t->initWithStartingUp(isStartingUp); });
}

// Order matters here: the sizes must be set before the builders read them, and setIconMenu works
// out the position that setBestScoreLabel uses. A child that cannot be built is left out and the
// title still succeeds; only a failing base init returns false.
bool TitleScene::initWithStartingUp(bool isStartingUp) {
    if (!engine::Scene::init())
        return false;
    winSize = engine::Director::getInstance()->getVisibleSize();
    center_ = engine::Vec2(winSize.width / 2, winSize.height / 2);
    targetPlatform_ = engine::Device::getTargetPlatform();
    isStartingUp_ = isStartingUp;

    setBackground();
    setTitle();
    setMainMenu();
    setIconMenu();
    setBestScoreLabel();
    // Its flight goes behind the title and the menus.
    if (AttractMode* attract = AttractMode::create(this, kTagBackground))
        addChild(attract, kTagAttract, kTagAttract);
    return true;
}

TitleScene::~TitleScene() = default;

void TitleScene::setBackground() {
    if (auto* background =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), winSize.width, winSize.height))
        addChild(background, kTagBackground, kTagBackground);
}

void TitleScene::setTitle() {
    if (auto* title = engine::Sprite::createWithSpriteFrameName(GameText::frameName("title_title_%s.png"))) {
        title->setPosition(center_.x, winSize.height * 0.65f);
        addChild(title, kTagTitle, kTagTitle);
    }
}

void TitleScene::setMainMenu() {
    auto* stage = GameUi::createGreyPressedButton(GameText::frameName("title_btn_stage_%s.png").c_str(),
                                                  [this](engine::Ref* sender) { startTouched(sender); });
    auto* play = GameUi::createGreyPressedButton(GameText::frameName("title_btn_play_%s.png").c_str(),
                                                 [this](engine::Ref* sender) { startTouched2(sender); });
    if (!stage || !play)
        return;
    engine::Menu* menu = engine::Menu::create({stage, play});
    if (!menu)
        return;
    menu->alignItemsVerticallyWithPadding(kMainMenuPadding);
    const float h = stage->getBoundingBox().size.height;
    // With a visible height of 960 and a stage button 90 high, y = 240 - 30 = 210, a third of a
    // button below the quarter line.
    menu->setPosition(center_.x, winSize.height * 0.25f - h / 3);
    addChild(menu, kTagMainMenu, kTagMainMenu);
}

void TitleScene::setIconMenu() {
    engine::Sprite* soundOn = engine::Sprite::createWithSpriteFrameName("title_icon_sound.png");
    engine::Sprite* soundOff = engine::Sprite::createWithSpriteFrameName("title_icon_sound.png");
    if (!soundOn || !soundOff)
        return;
    soundOff->setColor(engine::Color3B::GRAY);
    auto* soundOnItem = engine::MenuItemSprite::create(soundOn, nullptr);
    auto* soundOffItem = engine::MenuItemSprite::create(soundOff, nullptr);
    // The list order fixes the meaning of the index: 0 is on and 1 is off, as soundTouched and
    // showSoundState both assume.
    auto* sound = engine::MenuItemToggle::createWithCallback(
        [this](engine::Ref* sender) { soundTouched(sender); }, {soundOnItem, soundOffItem});
    auto* twitter = GameUi::createGreyPressedButton("title_icon_twitter.png",
                                                    [this](engine::Ref* sender) { twitterTouched(sender); });
    auto* ranking = GameUi::createGreyPressedButton("title_icon_ranking.png",
                                                    [this](engine::Ref* sender) { rankingTouched(sender); });
    auto* tutorial = GameUi::createGreyPressedButton(
        "title_icon_tutorial.png", [this](engine::Ref* sender) { tutorialTouched(sender); });
    if (!sound || !twitter || !ranking || !tutorial)
        return;
    sound->setSelectedIndex(PrivateUserDefault::getSound() ? 0 : 1);
    // These tags belong to children of the menu, not of the title, so a lookup has to go through
    // kTagIconMenu first.
    sound->setTag(kTagSound);
    twitter->setTag(kTagTwitter);
    ranking->setTag(kTagRanking);
    tutorial->setTag(kTagTutorial);

    engine::Menu* menu = engine::Menu::create({sound, twitter, ranking, tutorial});
    if (!menu)
        return;
    const float w = soundOn->getBoundingBox().size.width;
    // For icons 60 wide, x = 60 + 60 + 20 = 140. Four such icons with three gaps of 5 span 255, so
    // a row centred there starts 12.5 from the left edge; the icon width cancels out of that
    // margin.
    menu->setPosition(w + w + 4 * kIconPadding, winSize.height - w);
    menu->alignItemsHorizontallyWithPadding(kIconPadding);
    addChild(menu, kTagIconMenu, kTagIconMenu);
    // Puts the score level with the icons, 10 from the right edge. It is worked out here because
    // it needs the icon width.
    bestScorePosition_ = engine::Vec2(winSize.width - 10, winSize.height - w);
}

void TitleScene::setBestScoreLabel() {
    engine::Label* label = engine::Label::createWithTTF("best 0", AssetNames::kArialFont, 27);
    if (!label)
        return;
    label->setColor(engine::Color3B::BLACK);
    // Anchored at the middle of its right edge, so a longer score grows to the left and the right
    // margin stays the same.
    label->setAnchorPoint(engine::Vec2(1.f, 0.5f));
    label->setPosition(bestScorePosition_);
    addChild(label, kTagBestScore, kTagBestScore);
}

void TitleScene::onEnter() {
    engine::Scene::onEnter();
    // Only the play button makes the next run a challenge run.
    PrivateUserDefault::setIsChallengeMode(false);
    // Read on each entry rather than once at initialisation, so a title that is entered again
    // shows the current record.
    setBestScore();
}

// isStartingUp_ keeps its value from initialisation, so the title made at start-up never asks for
// an interstitial here. Other titles ask each time and leave the timing decision to
// AdInterstitialUtil.
void TitleScene::onEnterTransitionDidFinish() {
    engine::Scene::onEnterTransitionDidFinish();
    // Asked for only now: the screen we came from (the select scene, an ending, the tutorial's skip card)
    // hides the icon ad as it leaves, and it leaves at the end of the fade.
    NativeInterface::showIconAd(1);
    // No interstitial on the very first screen of a launch.
    if (!isStartingUp_)
        AdInterstitialUtil::getInstance()->showAdSplashTitle();
}

void TitleScene::onExit() {
    engine::Scene::onExit();
}

void TitleScene::startTouched(engine::Ref* /*sender*/) {
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kTapSound);
    if (needsTutorial())
        startTutorial(kTutorialNextSelect);
    else
        startGame();
}

// The flag is stored before the tutorial check, so it is set on both paths, whether the run starts
// at once or after the detour.
void TitleScene::startTouched2(engine::Ref* /*sender*/) {
    PrivateUserDefault::setIsChallengeMode(true);
    CommonFunction::stopBackPlayMusic();
    CommonFunction::myEffectPlayWithFile(kTapSound);
    if (needsTutorial())
        startTutorial(kTutorialNextChallenge);
    else
        startChallenge();
}

void TitleScene::soundTouched(engine::Ref* /*sender*/) {
    engine::Node* menu = getChildByTag(kTagIconMenu);
    auto* toggle = menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(kTagSound)) : nullptr;
    if (!toggle)
        return;
    // The toggle has already switched: 0 is sound on.
    CommonFunction::switchSound(toggle->getSelectedIndex() == 0);
}

// Works the opposite way to soundTouched: the stored setting drives the icon, and switchSound is
// not called from here.
void TitleScene::showSoundState() {
    engine::Node* menu = getChildByTag(kTagIconMenu);
    if (auto* toggle = menu ? dynamic_cast<engine::MenuItemToggle*>(menu->getChildByTag(kTagSound)) : nullptr)
        toggle->setSelectedIndex(PrivateUserDefault::getSound() ? 0 : 1);
}

void TitleScene::twitterTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    // The temporary string lives until the end of this statement, so the pointer is good during
    // the call but not after it.
    NativeInterface::launchTwitter(shareText(targetPlatform_).c_str());
}

void TitleScene::rankingTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    NativeInterface::leaderBoard();
}

void TitleScene::tutorialTouched(engine::Ref* /*sender*/) {
    CommonFunction::myEffectPlayWithFile(kTapSound);
    startTutorial(kTutorialNextTitle);
}

void TitleScene::startGame() {
    startGame(kGameModeNormal);
}

void TitleScene::startGame(_GameMode mode) {
    GameUi::replaceWithFade(SelectScene::createScene(mode), kFadeDuration, "TitleScene");
}

// Skips stage selection. The mode passed is the ordinary one; the challenge is marked by the flag
// startTouched2 has already stored.
void TitleScene::startChallenge() {
    GameUi::replaceWithFade(GameScene::createScene(kGameModeNormal, 1, false), kFadeDuration, "TitleScene");
}

void TitleScene::startTutorial(TutorialNext next) {
    GameUi::replaceWithFade(TutorialScene::createScene(next), kFadeDuration, "TitleScene");
}

bool TitleScene::needsTutorial() {
    return !PrivateUserDefault::getIsTutorialDone();
}

void TitleScene::setBestScore() {
    engine::Label* label = getBestScoreLabel();
    if (!label)
        return;
    const int best = PrivateUserDefault::getBestScore(1);
    if (best > 0) {
        // A positive int has at most ten digits, so "best " plus the number and the terminator
        // need 16 of the 32 bytes.
        char text[32];
        std::snprintf(text, sizeof text, "best %d", best);
        label->setString(text);
    } else {
        label->setString("");
    }
}

engine::Label* TitleScene::getBestScoreLabel() const {
    return dynamic_cast<engine::Label*>(getChildByTag(kTagBestScore));
}

// Both formats receive the title twice and then the store address, so their placeholders must keep
// that order. Any other platform gets an empty string.
std::string TitleScene::shareText(int platform) {
    const char* title = GameText::get(TextId::GameTitle);
    if (platform == engine::kPlatformAndroid)
        return GameText::format(TextId::ShareAppAndroid, title, title, QUILLORA_STORE_URL_ANDROID);
    if (platform == engine::kPlatformIPhone || platform == engine::kPlatformIPad)
        return GameText::format(TextId::ShareAppIPhone, title, title, QUILLORA_STORE_URL_IOS);
    return std::string();
}
