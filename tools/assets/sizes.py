"""Frame sizes in points (2 pixels per point in the atlases), with the reason for each.

Obstacle sizes decide how hard a stage is, so they are design choices, not looks. Change them here and
nowhere else; the drawing modules read them.
"""

# Highlights are their obstacle grown by HIGHLIGHT_GROW and blurred by HIGHLIGHT_BLUR; the picture keeps a
# margin of HIGHLIGHT_MARGIN around the obstacle so that the blur is not cut off.
HIGHLIGHT_GROW = 2.5
HIGHLIGHT_BLUR = 1.4
HIGHLIGHT_MARGIN = 6

SIZES = {
    # name: (width, height, why)
    # -- the run ---------------------------------------------------------------------------------------------
    "main_rope": (5, 5, "head and rope thickness; also the head's collision box and circle"),
    "main_rope_highlight": (11, 11, "the rope disc grown by 3 points and blurred: a glow under each segment"),
    "main_mark_line_broken": (4, 720, "dashed best line across the tallest portrait screen (320 x 693)"),
    "main_mark_best": (46, 26, "BEST tag at the top edge, anchored at its bottom centre"),
    "main_gauge": (320, 5, "the goal bar along the top edge, full width"),
    "pause_btn_new": (32, 32, "a thumb-sized pause button in the top-left corner"),
    "main_enemy_stage_1": (36, 440, "a 55-point opening sits mid-screen for every pair height"),
    "main_enemy_stage_2": (
        20,
        20,
        "columns of blocks; w = 25 at scale 1.25. Turned 45 degrees (stage 10) a block is w x 1.414 = 35.4 tip "
        "to tip, so neighbours k sizes apart leave w x (k - 1.414): at k = 1.5 a 2.1-point slit the 5-point head "
        "cannot pass. A bigger picture does not help (spacing counts in sizes); that stage never packs its "
        "column closer than 1.75 sizes, an 8.4-point gap, the head plus 3.4",
    ),
    "main_enemy_stage_3": (96, 96, "a disc; q = 24 gives balls of 24, 48 and 96"),
    "main_enemy_stage_4": (
        96,
        480,
        "class 9 road covers the screen; 0.25 scale gives 24 x 120 sliding bars; 5 road blocks span the screen. "
        "Square corners: road blocks overlap by only 1 point and are squashed vertically, so rounded corners "
        "would leave notches in the road",
    ),
    "main_enemy_stage_5_1": (90, 290, "irregular spire standing on the bottom edge; reaches about 60 % of 480"),
    "main_enemy_stage_5_2": (90, 290, "the same spire flipped, for the body sprite of a hanging spire"),
    "main_enemy_stage_6": (14, 36, "dart pointing up; widest at its turning point (35 % from the bottom)"),
    "main_enemy_stage_7": (110, 14, "stick; L = 93.5 at horizontal scale 0.85"),
    "main_enemy_highlight_stage_1": (36 + 2 * HIGHLIGHT_MARGIN, 440 + 2 * HIGHLIGHT_MARGIN, "bar glow"),
    "main_enemy_highlight_stage_2": (20 + 2 * HIGHLIGHT_MARGIN, 20 + 2 * HIGHLIGHT_MARGIN, "block glow"),
    "main_enemy_highlight_stage_5": (
        90 + 2 * HIGHLIGHT_MARGIN,
        290 + HIGHLIGHT_MARGIN,
        "spire glow; no margin under the base, because the highlight takes the spire's bottom (or, flipped, top) "
        "anchor and the base is off screen",
    ),
    "main_bg_gradation": (320, 200, "shade hanging from the top edge (or, flipped, standing on the bottom); not scaled"),
    "main_bg_horror": (320, 480, "the LIMBO picture at the centre of the screen"),
    "main_bg_lightning": (160, 480, "a bolt the height of the screen (scaled up on taller screens)"),
    "main_bg_rain": (3, 44, "a thin streak, scaled 0.5 to 1 vertically and turned 20 degrees by the code"),
    "main_bg_snow": (12, 12, "a soft dot, scaled 0.4 to 1 (sparks use it tinted gold)"),
    "main_bg_bubble": (26, 26, "a thin ring with a shine, scaled 0.3 to 1"),
    "main_gameover": (290, 62, "result word over the dimmed run"),
    "main_clear": (250, 66, "result word with a star"),
    "main_all": (300, 66, "result words with stars"),
    "main_taptostart": (240, 30, "tap-to-start"),
    "help_frame": (280, 130, "goal card; the goal number goes at 43.77 % of the width, 68.25 % of the height"),
    "help_normal": (280, 130, "the challenge run's card, no goal"),
    "help_text_clear": (250, 34, "goal sentence with room for the goal number at the card's 43.77 %"),
    "help_warning": (220, 40, "warning plate on the revive card, pulsing"),
    "help_text_revive": (270, 48, "revive note on the revive card"),
    "ending_btn_1": (160, 56, "play / retry / continue button, drawn at scale 0.75 (120 x 42), two side by side"),
    "ending_btn_2": (160, 56, "back-to-title button, drawn at scale 0.75"),
    "revive_disk": (140, 140, "the revive disc at the centre; the countdown ring shows between it and its 0.8 copy"),
    "revive_text_revive": (96, 60, "revive word inside the inner disc (112 points across)"),
    "revive_btn_skip": (120, 40, "skip button under the disc"),
    # -- title -------------------------------------------------------------------------------------------------
    "title_title": (290, 150, "the title word with its thread, at 65 % of the height"),
    "title_btn_stage": (200, 50, "large start button"),
    "title_btn_play": (200, 50, "large start button"),
    "title_icon_sound": (36, 36, "icon row along the top edge: four icons of 36 with spacing 5"),
    "title_icon_twitter": (36, 36, "share icon"),
    "title_icon_ranking": (36, 36, "ranking icon"),
    "title_icon_tutorial": (36, 36, "tutorial icon"),
    # -- stage select ------------------------------------------------------------------------------------------
    "select_btn_frame": (160, 24, "ten buttons fit a 480-point screen at scale 1.25"),
    "select_btn_text": (110, 18, "stage number text on the frame (STAGE n)"),
    "select_icon_base": (32, 18, "level badge at the frame's top-right corner; Lv12 at size 12 fits 80 % of it"),
    # -- share / review / ranking prompt -----------------------------------------------------------------------
    "splash_frame": (
        310,
        372,
        "leaves the 300 x 250 band 10 to 260 above its bottom for the host's rectangle; 32 points taller than "
        "340 so that the text 27.5 below the top does not collide with the buttons 292.5 above the bottom",
    ),
    "splash_str": (290, 26, "prompt question, 27.5 points below the frame's top"),
    "splash_btn": (110, 34, "yes / no buttons, 292.5 points above the frame's bottom"),
    # -- tutorial ----------------------------------------------------------------------------------------------
    "tutorial_btn_skip": (80, 30, "skip button in the top-left corner; wide enough for スキップ at 14 points"),
    "tutorial_text_tutorial": (100, 24, "blinking badge in the top-right corner"),
    "tutorial_finger": (60, 76, "the finger hint, up and pressed"),
    "tutorial_help": (280, 210, "the how-to-play card at the centre"),
    "tutorial_help_title": (200, 34, "tab on the top edge of the card"),
    "tutorial_help_start": (220, 28, "tap-to-start under the card"),
    "tutorial_skip_text": (260, 70, "skip question card above the centre"),
    "tutorial_skip_btn": (110, 40, "yes / no buttons, side by side with spacing 12.5"),
    "tutorial_text_success": (270, 84, "closing card above the centre"),
    "tutorial_btn_game": (190, 50, "the leave button of the closing card"),
    "tutorial_bumper": (320, 16, "band along the top or bottom edge, full width so it is not stretched; thin enough to stay clear of the HUD 15 points below the top"),
    "tutorial_result": (110, 40, "short word beside the head"),
    "tutorial_text_hint": (270, 44, "hint plate 105 points below the top edge"),
}


def size(name):
    """The size of a frame, by its stem: both languages of a picture share it."""
    w, h, _ = SIZES[name]
    return w, h
