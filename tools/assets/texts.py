"""The words of every picture, in both languages the game ships.

A picture with words is drawn once per language and named <stem>_jp / <stem>_en, the way the code asks for
"main_taptostart_%s.png". Each entry holds the pieces of text that picture draws, in drawing order; the
Japanese pieces use no Latin letters and the English ones no Japanese characters, so a screen never mixes the
two. check_texts.py (a test) holds every piece against the font it is drawn with.
"""

LANGUAGES = ("jp", "en")

TEXTS = {
    # -- title ---------------------------------------------------------------------------------------------
    "title_title": {"jp": ("ピルネト",), "en": ("QUILLORA",)},
    "title_btn_stage": {"jp": ("ステージ選択",), "en": ("STAGE SELECT",)},
    "title_btn_play": {"jp": ("チャレンジ",), "en": ("CHALLENGE",)},
    # -- stage select: the number is added to the word ----------------------------------------------------
    "select_btn_text": {"jp": ("ステージ",), "en": ("STAGE",)},
    # -- prompt --------------------------------------------------------------------------------------------
    "splash_str_tweet": {"jp": ("スコアをシェアしますか？",), "en": ("Share your score?",)},
    "splash_str_review": {"jp": ("気に入ったら評価してください！",), "en": ("Enjoying it? Rate the game!",)},
    "splash_str_ranking": {"jp": ("ランキングを見ますか？",), "en": ("See how you rank?",)},
    "splash_btn_yes": {"jp": ("はい",), "en": ("YES",)},
    "splash_btn_no": {"jp": ("いいえ",), "en": ("NO",)},
    # -- the run -------------------------------------------------------------------------------------------
    "main_mark_best": {"jp": ("ベスト",), "en": ("BEST",)},
    "main_gameover": {"jp": ("ゲームオーバー",), "en": ("GAME OVER",)},
    "main_clear": {"jp": ("クリア！",), "en": ("CLEAR!",)},
    "main_all": {"jp": ("オールクリア！",), "en": ("ALL CLEAR!",)},
    "main_taptostart": {"jp": ("タップしてスタート",), "en": ("TAP TO START",)},
    "help_frame": {"jp": ("おして上昇　・　はなして下降",), "en": ("HOLD TO RISE  ·  LET GO TO FALL",)},
    "help_normal": {
        "jp": ("おして上昇　・　はなして下降", "どこまで行けるかな？"),
        "en": ("HOLD TO RISE  ·  LET GO TO FALL", "HOW FAR CAN YOU GO?"),
    },
    # The goal number stands between the two pieces.
    "help_text_clear": {"jp": ("スコア", "でクリア！"), "en": ("SCORE", "TO CLEAR!")},
    "help_warning": {"jp": ("気をつけて！",), "en": ("WATCH OUT!",)},
    "help_text_revive": {"jp": ("復活！", "しばらく無敵"), "en": ("REVIVED!", "You're safe for a moment")},
    "ending_btn_1": {"jp": ("プレイ",), "en": ("PLAY",)},
    "ending_btn_2": {"jp": ("タイトル",), "en": ("TITLE",)},
    "revive_text_revive": {"jp": ("復活",), "en": ("REVIVE",)},
    "revive_btn_skip": {"jp": ("スキップ",), "en": ("SKIP",)},
    # -- tutorial ------------------------------------------------------------------------------------------
    "tutorial_btn_skip": {"jp": ("スキップ",), "en": ("SKIP",)},
    "tutorial_text_tutorial": {"jp": ("チュートリアル",), "en": ("TUTORIAL",)},
    "tutorial_help": {
        "jp": ("おす", "はなす", "画面をおしている間は上昇、", "はなすと下降します。", "すき間を通り抜けよう！"),
        "en": ("HOLD", "LET GO", "Hold the screen to rise,", "let go to fall.", "Fly through the gaps!"),
    },
    "tutorial_help_title": {"jp": ("あそびかた",), "en": ("HOW TO PLAY",)},
    "tutorial_help_start": {"jp": ("タップしてスタート",), "en": ("TAP TO START",)},
    "tutorial_skip_text": {"jp": ("スキップしますか？",), "en": ("Skip the tutorial?",)},
    "tutorial_skip_btn_no": {"jp": ("いいえ",), "en": ("NO",)},
    "tutorial_skip_btn_yes": {"jp": ("はい",), "en": ("YES",)},
    # The closing card follows a finished flight, a crash, or a look from the title's help icon, and its
    # button leads on to the title, the stage list or a run: words true for all of them.
    "tutorial_text_success": {
        "jp": ("チュートリアル終了", "おして上昇、はなして下降！"),
        "en": ("TUTORIAL DONE", "Hold to rise, let go to fall!"),
    },
    "tutorial_btn_game": {"jp": ("つぎへ",), "en": ("CONTINUE",)},
    "tutorial_result_success": {"jp": ("ナイス！",), "en": ("NICE!",)},
    "tutorial_result_fail": {"jp": ("おしい！",), "en": ("OOPS!",)},
    "tutorial_text_top": {"jp": ("はなすと下降",), "en": ("Let go to fall",)},
    "tutorial_text_bottom": {"jp": ("おすと上昇",), "en": ("Hold to rise",)},
    "tutorial_text_enemy": {"jp": ("すき間を通り抜けよう！",), "en": ("Fly through the gap!",)},
}


def words(stem, lang):
    """The pieces of text of a picture in one language."""
    return TEXTS[stem][lang]


def word(stem, lang):
    """The one piece of text of a single-text picture."""
    (only,) = TEXTS[stem][lang]
    return only


def both(stem, draw):
    """(frame name, picture) for each language; draw(lang) makes the picture."""
    return [(f"{stem}_{lang}", draw(lang)) for lang in LANGUAGES]
