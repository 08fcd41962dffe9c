// The buttons the tutorial's screens share: the skip button with its little press bounce, and plain buttons
// whose pressed image is the same picture tinted grey.
#pragma once

#include <functional>

namespace engine {
class MenuItemSprite;
}  // namespace engine

namespace tutorial_buttons {

// "tutorial_btn_skip_%s.png" in the player's language, smaller on an iPad; a tap bounces it (up to 1.2 and
// back) and then calls `onPressed`. Taps during the bounce are ignored. Null (and a log line) without the
// picture.
engine::MenuItemSprite* createSkipButton(std::function<void()> onPressed);

// Two sprites of one frame, the pressed one grey; calls `onPressed` when tapped. Null without the picture.
engine::MenuItemSprite* createGreyPressedButton(const char* frameName, std::function<void()> onPressed);

}  // namespace tutorial_buttons
