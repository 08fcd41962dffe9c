/*
 * Offers a revive for a video while a ring counts down, and ends in one of two delegate calls:
 * reviveTouched after a finished video, or displayEndingLayer after a skip, a timeout or a failed
 * video. The countdown and skip button start once the enter transition is over. Touching the disk
 * stops the countdown and hands this layer to VideoAdUtil, whose reports then decide the outcome.
 * The flag isWaitingForVideo marks the time in which VideoAdUtil is still to report, and
 * letVideoGo ends that wait if the layer leaves first.
 */
#include "Game/Layers/ReviveLayer.h"

#include <cstdio>
#include <new>
#include <string>

#include "App/AssetNames.h"
#include "App/CommonFunction.h"
#include "App/GameText.h"
#include "VideoAd/VideoAdUtil.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"

namespace {

constexpr const char* kDiskFrame = "revive_disk.png";
// The %s is filled in by GameText::frameName for the current language.
constexpr const char* kReviveTextFrame = "revive_text_revive_%s.png";
constexpr const char* kSkipFrame = "revive_btn_skip_%s.png";
constexpr const char* kFont = AssetNames::kMainFont;
constexpr const char* kSound = AssetNames::kPointSound;
// The failure note: centred in the 60 points under the share prompt's frame, on a white band of its own, and
// left up long enough to read a sentence.
constexpr float kFailureTextY = 30.f;
// Added above and below the text, so the band is 12 points higher than the text.
constexpr float kFailureBandPad = 6.f;
constexpr uint8_t kFailureBandOpacity = 235;
constexpr float kFailureTextTime = 2.5f;

// In a window 320 wide, touches up to 32 points outside the disk's box still count.
constexpr float kTouchMargin = 0.1f;  // of the window width, around the disk
constexpr uint8_t kFrozenOpacity = 76;

// The same picture serves as the outer disk, the countdown and the inner disk, told apart by
// colour alone. Returns null if the frame is missing.
engine::Sprite* createDisk(const engine::Color3B& color) {
    engine::Sprite* disk = engine::Sprite::createWithSpriteFrameName(kDiskFrame);
    if (disk)
        disk->setColor(color);
    return disk;
}

// Waits, then a quick shake, to draw the eye to the disk.
engine::Action* createShake() {
    // A pass takes 0.75 + 0.2 seconds, so both passes end after 1.9 seconds, just inside the 2
    // second countdown. The turns cancel out, and the closing RotateTo sets the angle to exactly
    // zero so that no error builds up.
    auto* shake = engine::Sequence::create(
        engine::DelayTime::create(0.75f), engine::RotateBy::create(0.025f, -20.f),
        engine::RotateBy::create(0.05f, 20.f), engine::RotateBy::create(0.05f, -20.f),
        engine::RotateBy::create(0.05f, 20.f), engine::RotateTo::create(0.025f, 0.f));
    return engine::Repeat::create(shake, 2);
}

// The tree's top node: the scene when the layer is shown.
engine::Node* rootOf(engine::Node* node) {
    // A node without a parent is its own root.
    while (node->getParent())
        node = node->getParent();
    return node;
}

}  // namespace

ReviveLayer* ReviveLayer::createWithDelegate(ReviveDelegate* delegate, int score, int goal) {
    return engine::createAutoreleased(new ReviveLayer(), [&](ReviveLayer* layer) {
        return layer->initWithDelegate(delegate, score, goal);
    });
}

bool ReviveLayer::initWithDelegate(ReviveDelegate* reviveDelegate, int score, int goal) {
    if (!ModalLayer::init())
        return false;
    delegate = reviveDelegate;
    // In percent per second: the full ring of 100 is gone after 2 seconds.
    countdownSpeed = 50.f;
    isRevivePossible = true;
    isVideoSucceeded = false;
    setBG();
    setText(score, goal);
    setReviveButton();
    return true;
}

ReviveLayer::~ReviveLayer() {
    // Covers a layer destroyed without onExit; after an onExit the flag is already down and this
    // does nothing.
    letVideoGo();
}

void ReviveLayer::setBG() {
    if (auto* dimmer =
            engine::LayerColor::create(engine::Color4B(0, 0, 0, 128), winSize.width, winSize.height))
        addChild(dimmer, kTagBG, kTagBG);
}

void ReviveLayer::setText(int score, int goal) {
    // With the goal already reached there are no points left to name. A score of 7 against a goal
    // of 10 shows 3.
    if (score >= goal)
        return;
    const std::string text = GameText::format(TextId::PointsToClear, goal - score);
    engine::Label* label =
        engine::Label::createWithTTF(text, kFont, 30, engine::Size(0, 0), engine::TextHAlignment::CENTER);
    if (!label)
        return;
    label->setPosition(center.x, winSize.height * 0.78f);
    addChild(label, kTagText, kTagText);
}

void ReviveLayer::setReviveButton() {
    engine::Sprite* disk = createDisk(engine::Color3B::WHITE);
    if (!disk) {
        engine::log("ReviveLayer: no %s", kDiskFrame);
        return;
    }
    // The ring, inner disk and text become children of this disk, so its pulse scales them
    // together and the touch area follows it.
    disk->setPosition(center);
    addChild(disk, kTagDisk, kTagDisk);
    disk->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.1f), engine::ScaleTo::create(0.25f, 1.f))));

    // Measured while the scale is still 1, before the pulse has run a step, so half of it is the
    // centre in the disk's own coordinates.
    const engine::Size size = disk->getBoundingBox().size;
    const engine::Vec2 diskCenter(size.width / 2, size.height / 2);

    // A black disk swept away between two white ones shows as a shrinking ring.
    if (auto* countdown = engine::ProgressTimer::create(createDisk(engine::Color3B::BLACK))) {
        countdown->setType(engine::ProgressTimer::Type::RADIAL);
        countdown->setPercentage(100.f);
        countdown->setPosition(diskCenter);
        disk->addChild(countdown, kTagCountdown, kTagCountdown);
    }
    if (engine::Sprite* inner = createDisk(engine::Color3B::WHITE)) {
        // Leaves a visible ring a tenth of the disk's width on each side.
        inner->setScale(0.8f);
        inner->setPosition(diskCenter);
        disk->addChild(inner, kTagInnerDisk, kTagInnerDisk);
    }
    if (engine::Sprite* text =
            engine::Sprite::createWithSpriteFrameName(GameText::frameName(kReviveTextFrame))) {
        text->setPosition(diskCenter);
        disk->addChild(text, kTagReviveText, kTagReviveText);
        text->runAction(createShake());
    }
}

void ReviveLayer::onEnterTransitionDidFinish() {
    // The player gets the whole countdown, as none of it runs during the transition.
    ModalLayer::onEnterTransitionDidFinish();
    setSkipBtn();
    scheduleUpdate();
}

void ReviveLayer::setSkipBtn() {
    // The transition can finish again if the layer is shown a second time; the existing button is
    // then kept.
    if (getChildByTag(kTagSkipMenu))
        return;
    const std::string skipFrame = GameText::frameName(kSkipFrame);
    // A menu item needs two separate sprites, so the one picture is loaded twice and the pressed
    // copy is tinted grey.
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(skipFrame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(skipFrame);
    if (!normal || !pressed) {
        engine::log("ReviveLayer: no %s", skipFrame.c_str());
        return;
    }
    pressed->setColor(engine::Color3B::GRAY);
    engine::MenuItemSprite* item =
        engine::MenuItemSprite::create(normal, pressed, [this](engine::Ref*) { skipTouched(); });
    engine::Menu* menu = item ? engine::Menu::create({item}) : nullptr;
    if (!menu)
        return;
    item->setPosition(center.x, winSize.height * 0.17f);
    // With the menu at the origin, the item's position can be given directly in this layer's
    // coordinates.
    menu->setPosition(0, 0);
    addChild(menu, kTagSkipMenu, kTagSkipMenu);

    // Not at once, so a tap meant for the disk does not skip.
    item->setOpacity(0);
    // Stays off for the wait and the fade, 0.8 seconds together. The action runs on the item
    // itself, so the pointer captured in its last step is still valid when that step runs.
    item->setEnabled(false);
    item->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), engine::FadeIn::create(0.3f),
                                             engine::CallFunc::create([item] { item->setEnabled(true); })));
}

void ReviveLayer::update(float dt) {
    engine::Node* disk = getChildByTag(kTagDisk);
    auto* countdown =
        disk ? dynamic_cast<engine::ProgressTimer*>(disk->getChildByTag(kTagCountdown)) : nullptr;
    if (!countdown)
        return;
    // Scaled by the frame time, so the length does not depend on the frame rate. At 60 frames per
    // second each frame takes off about 0.83, and the ring is empty after some 120 frames.
    float percentage = countdown->getPercentage() - countdownSpeed * dt;
    if (percentage <= 0.f)
        percentage = 0.f;
    countdown->setPercentage(percentage);
    if (percentage > 0.f)
        return;
    engine::log("timer is end.");
    // Stopped before the delegate is told, so an empty ring reports the timeout only once.
    unscheduleUpdate();
    if (delegate)
        delegate->displayEndingLayer();
}

bool ReviveLayer::onTouchBegan(engine::Touch* touch, engine::Event* event) {
    if (engine::Node* disk = getChildByTag(kTagDisk)) {
        const float margin = winSize.width * kTouchMargin;
        // The box is in this layer's coordinates and changes with the pulse, which is why the
        // touch point is converted to the same space before the test.
        const engine::Rect box = disk->getBoundingBox();
        const engine::Rect area(box.origin.x - margin, box.origin.y - margin, box.size.width + 2 * margin,
                                box.size.height + 2 * margin);
        if (area.containsPoint(convertToNodeSpace(touch->getLocation())))
            reviveTouched();
    }
    return ModalLayer::onTouchBegan(touch, event);
}

void ReviveLayer::reviveTouched() {
    // Only the first accepted touch counts. While no video is available the touch has no effect
    // and the countdown goes on.
    if (!isRevivePossible || !VideoAdUtil::getInstance()->getIsVideoAvailable())
        return;
    isRevivePossible = false;
    CommonFunction::myEffectPlayWithFile(kSound);
    // From here the video's outcome decides, so the countdown must not bring up the ending while
    // it plays.
    unscheduleUpdate();
    if (engine::Node* disk = getChildByTag(kTagDisk)) {
        // Freezes the disk at whatever size the pulse had reached. The text's shake runs on a
        // child node and has to be stopped separately.
        disk->stopAllActions();
        for (engine::Node* child : disk->getChildren())
            child->stopAllActions();
        for (int tag : {kTagCountdown, kTagReviveText}) {
            if (engine::Node* child = disk->getChildByTag(tag))
                child->setOpacity(kFrozenOpacity);
        }
    }
    // Set first: the host may answer before showAdVideo returns.
    isWaitingForVideo = true;
    VideoAdUtil::getInstance()->showAdVideo(this);
}

void ReviveLayer::skipTouched() {
    CommonFunction::myEffectPlayWithFile(kSound);
    if (delegate)
        delegate->displayEndingLayer();
}

void ReviveLayer::onReportVideoAdAvailable() {
    engine::log("%s", __PRETTY_FUNCTION__);
}

void ReviveLayer::showVideoAdCallbackDidFinishVideoSucceeded() {
    // Remembered so that the report of the video closing, which follows a success, is not taken
    // for a failure.
    isVideoSucceeded = true;
    isWaitingForVideo = false;
    VideoAdUtil::getInstance()->destroyDelegate();
    if (!delegate)
        return;
    // The revive reaches the game scene on a later frame, not inside the host's report.
    ReviveDelegate* reviveDelegate = delegate;
    // The step captures the delegate rather than the layer, but it runs on this layer, so it is
    // dropped if the layer is cleaned up before the next frame.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(1.f / 60.f),
        engine::CallFunc::create([reviveDelegate] { reviveDelegate->reviveTouched(); })));
}

void ReviveLayer::onReportVideoAdClosed() {
    // Closing after a success needs nothing more. Without one, the video was broken off or failed,
    // and the player goes on to the ending with a note. This relies on the success being reported
    // before the closing.
    if (isVideoSucceeded)
        return;
    isWaitingForVideo = false;
    VideoAdUtil::getInstance()->destroyDelegate();

    if (engine::Label* failure =
            engine::Label::createWithTTF(GameText::get(TextId::VideoFailed), kFont, 22)) {
        failure->setColor(engine::Color3B::BLACK);
        // Under the share prompt, whose frame stands 60 points above the bottom, so the prompt's question
        // stays clear; black on a white band of its own, readable over the dimmed world.
        failure->setPosition(center.x, kFailureTextY);
        const engine::Size text = failure->getContentSize();
        if (engine::LayerColor* band =
                engine::LayerColor::create(engine::Color4B(255, 255, 255, kFailureBandOpacity), winSize.width,
                                           text.height + 2 * kFailureBandPad)) {
            // The band is placed from the text's lower left corner. For a text 200 wide in a
            // window 320 wide it starts at -60 and ends at 260, covering the window's full width
            // with the text in the middle.
            band->setPosition(text.width / 2 - winSize.width / 2, -kFailureBandPad);
            failure->addChild(band, -1);
        }
        // Lets the fade at the end take the band along with the text.
        failure->setCascadeOpacityEnabled(true);
        // The scene removes this layer as the ending comes, so the text goes on top of the whole scene to be
        // read over the ending for its time.
        engine::Node* holder = delegate && getParent() ? rootOf(this) : this;
        // Must happen before the delegate is called below: the ending may take this layer out of
        // the tree, and the scene could no longer be found through its parents. With no delegate
        // or no parent the note stays on this layer.
        holder->addChild(failure, kTagFailureText, kTagFailureText);
        // Run on the note itself, so it fades and removes itself after 2.8 seconds even if this
        // layer is long gone.
        failure->runAction(engine::Sequence::create(engine::DelayTime::create(kFailureTextTime),
                                                    engine::FadeOut::create(0.3f),
                                                    engine::RemoveSelf::create(true)));
    }
    if (delegate)
        delegate->displayEndingLayer();
}

void ReviveLayer::onExit() {
    // Ends the wait for the video before the layer leaves, so that a late report is not left
    // pointing at it.
    letVideoGo();
    ModalLayer::onExit();
}

void ReviveLayer::letVideoGo() {
    // Without a pending video there is nothing to give up. The flag also makes a second call
    // harmless, as when the destructor follows onExit.
    if (!isWaitingForVideo)
        return;
    isWaitingForVideo = false;
    VideoAdUtil::getInstance()->destroyDelegate();
}
