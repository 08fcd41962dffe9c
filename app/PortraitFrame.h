// The frame the game lays itself out for on a screen of any shape (a browser page can be landscape, or
// taller than any phone): the screen itself when it is a portrait screen of a shape the game supports
// (2:3 up to 9:20.25), else the largest such frame that fits in it, which the renderer then letterboxes.
#pragma once

#include "engine/Types.h"

namespace app {

// Height ÷ width of the squarest and the tallest portrait screens the game lays out for.
constexpr float kSquarestPortrait = 1.5f;
constexpr float kTallestPortrait = 2.25f;

// In pixels; a screen with no area gets the desktop window's 640 × 960.
engine::Size portraitFrame(float widthPixels, float heightPixels);

}  // namespace app
