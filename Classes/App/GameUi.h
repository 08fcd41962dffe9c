// The pieces every screen of the game builds its buttons and its exits from, written once.
#pragma once

#include <functional>

#include "engine/MenuItem.h"

namespace engine {
class Action;
class Scene;
}  // namespace engine

namespace GameUi {

// A button of one frame whose pressed image is the same frame tinted the engine's grey, at `scale`; null
// without the picture.
engine::MenuItemSprite* createGreyPressedButton(const char* frame,
                                                const engine::MenuCallback& callback = nullptr,
                                                float scale = 1.f);

// Replaces the running scene with `next` through a fade of `duration` seconds. Without a scene, nothing
// changes and "<owner>: no scene to go to" is logged; false then.
bool replaceWithFade(engine::Scene* next, float duration, const char* owner);

// The press bounce of a button: up to 1.2 in 0.1 s, a 0.025 s hold, back to 1 in 0.05 s, then `then`.
engine::Action* createPressBounce(std::function<void()> then);

}  // namespace GameUi
