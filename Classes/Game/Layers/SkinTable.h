// The seven looks of a run (skin 0 plain, skins 1-6 the coloured worlds). Read-only; every consumer reads the
// row of the current skin index.
#pragma once

#include <array>

#include "engine/Types.h"

namespace SkinTable {

constexpr int kSkinCount = 7;

struct Skin {
    const char* nameJa;
    const char* nameEn;
    engine::Color3B mainColor;
    engine::Color3B subColor;
    engine::Color3B goalColor;
    engine::Color3B topShadeColor;
    int topShadeOpacity;
    engine::Color3B bottomShadeColor;
    int bottomShadeOpacity;
    engine::Color3B highlightColor;
    int highlightOpacity;
};

// clang-format off
inline constexpr std::array<Skin, kSkinCount> kSkins = {{
    {"",     "",         {0, 0, 0},       {255, 255, 255}, {255, 0, 0},   {255, 255, 255}, 0,   {0, 0, 0},       0,   {255, 255, 255}, 0},
    {"深海", "DEAP SEA", {0, 12, 24},     {31, 133, 153},  {38, 0, 229},  {255, 255, 255}, 127, {0, 0, 0},       89,  {205, 230, 255}, 127},
    {"雪国", "SNOW",     {255, 255, 255}, {46, 99, 153},   {229, 0, 114}, {0, 0, 0},       64,  {255, 255, 255}, 102, {255, 255, 255}, 127},
    {"雷雨", "STORM",    {0, 4, 26},      {31, 60, 89},    {230, 0, 115}, {0, 0, 0},       51,  {255, 255, 255}, 102, {205, 230, 255}, 127},
    {"灼熱", "SUN",      {38, 0, 0},      {204, 20, 51},   {255, 213, 0}, {0, 0, 0},       51,  {255, 255, 255}, 77,  {255, 212, 0},   102},
    {"辺獄", "LIMBO",    {127, 127, 127}, {37, 34, 38},    {125, 0, 0},   {0, 0, 0},       38,  {255, 255, 255}, 102, {229, 229, 229}, 51},
    {"幻想", "CHROMA",   {255, 255, 255}, {143, 143, 204}, {255, 101, 101}, {10, 162, 191}, 127, {254, 0, 254},   127, {255, 255, 255}, 153},
}};

// Skin 6 cycles its ground and shades through these.
inline constexpr std::array<engine::Color3B, 3> kChromaSubColors = {{{143, 143, 204}, {255, 153, 102}, {114, 229, 114}}};
inline constexpr std::array<engine::Color3B, 3> kChromaShadeColors = {{{10, 162, 191}, {254, 0, 254}, {254, 254, 0}}};
// clang-format on

// The row of a skin index; indices outside 0-6 read row 0 rather than past the table.
inline const Skin& skin(int index) {
    return (index >= 0 && index < kSkinCount) ? kSkins[static_cast<size_t>(index)] : kSkins[0];
}

}  // namespace SkinTable
