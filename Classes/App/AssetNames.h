// The names of the asset files the game opens from more than one place: sounds, fonts, atlases and the
// pictures several files draw. A picture only one file draws is named next to its user instead.
#pragma once

namespace AssetNames {

// Sounds, preloaded at start-up; they play through CommonFunction::myEffectPlayWithFile.
constexpr const char* kTapSound = "btn_tap.mp3";        // every button
constexpr const char* kPointSound = "coin03.mp3";       // a point, the revive buttons
constexpr const char* kDeathSound = "SE_gameover.mp3";  // the head's death
constexpr const char* kEffects[] = {kTapSound, kPointSound, kDeathSound};

// Fonts.
constexpr const char* kMainFont = "main_font.ttf";
constexpr const char* kArialFont = "arial.ttf";
constexpr const char* kScoreFont = "score_font.fnt";
constexpr const char* kHelpScoreFont = "help_score_font.fnt";

// Atlases loaded at start-up, the tutorial's own, and the body shapes of the rigid-body stage.
constexpr const char* kAtlases[] = {"title_image.plist", "select_image.plist", "game_image.plist",
                                    "splash_gameimage.plist"};
constexpr const char* kTutorialAtlas = "tutorial_image.plist";
constexpr const char* kBodyShapes = "main_player_body.plist";

// Pictures drawn from more than one file.
constexpr const char* kRopeFrame = "main_rope.png";
constexpr const char* kSnowFrame = "main_bg_snow.png";  // snow flakes and sparks
// Patterns for GameText::frameName, which puts the language in for "%s".
constexpr const char* kResumeButtonFrame = "ending_btn_1_%s.png";  // retry on the ending, resume on the pause
constexpr const char* kTitleButtonFrame = "ending_btn_2_%s.png";
// The obstacle pictures, by their number in the atlas (not the stage number).
constexpr const char* kEnemyFrame1 = "main_enemy_stage_1.png";
constexpr const char* kEnemyFrame2 = "main_enemy_stage_2.png";
constexpr const char* kEnemyFrame4 = "main_enemy_stage_4.png";
constexpr const char* kEnemyFrame5Standing = "main_enemy_stage_5_1.png";
constexpr const char* kEnemyFrame6 = "main_enemy_stage_6.png";
constexpr const char* kEnemyFrame7 = "main_enemy_stage_7.png";

}  // namespace AssetNames
