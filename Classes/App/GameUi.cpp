/*
 * Builds buttons, scene changes and press animations out of engine objects. The helpers keep no
 * state. A part that cannot be made is reported to the caller through null or false, so results
 * need a check before use.
 */
#include "App/GameUi.h"

#include <utility>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TransitionFade.h"

namespace GameUi {

engine::MenuItemSprite* createGreyPressedButton(const char* frame, const engine::MenuCallback& callback,
                                                float scale) {
    // Two sprites of one frame, because the grey tint belongs to a sprite and must not reach the
    // normal image.
    engine::Sprite* normal = engine::Sprite::createWithSpriteFrameName(frame);
    engine::Sprite* pressed = engine::Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed)
        return nullptr;
    pressed->setColor(engine::Color3B::GRAY);
    engine::MenuItemSprite* item = engine::MenuItemSprite::create(normal, pressed, callback);
    if (item && scale != 1.f)
        item->setScale(scale);
    return item;
}

bool replaceWithFade(engine::Scene* next, float duration, const char* owner) {
    if (!next) {
        engine::log("%s: no scene to go to", owner);
        return false;
    }
    engine::TransitionFade* fade = engine::TransitionFade::create(duration, next);
    // Without a fade the running scene stays, and unlike the case above nothing is logged.
    if (!fade)
        return false;
    engine::Director::getInstance()->replaceScene(fade);
    return true;
}

engine::Action* createPressBounce(std::function<void()> then) {
    // The steps run in sequence, so `then` is called 0.175 s after the start (0.1 + 0.025 + 0.05).
    return engine::Sequence::create(engine::ScaleTo::create(0.1f, 1.2f), engine::DelayTime::create(0.025f),
                                    engine::ScaleTo::create(0.05f, 1.0f),
                                    engine::CallFunc::create([then = std::move(then)] {
                                        // An empty function is allowed; calling it untested would
                                        // throw.
                                        if (then)
                                            then();
                                    }));
}

}  // namespace GameUi
