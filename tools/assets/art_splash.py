"""Pictures of the share / review / ranking prompt: the card, its three questions and its two buttons."""

from canvas import Pic
from parts import button, button_text_size, card, put_text
from sizes import size
from texts import both, word


def frame():
    w, h = size("splash_frame")
    p, _ = card(w, h, radius=14)
    # The band 10 to 260 points above the bottom stays empty: the host draws its rectangle there.
    return p


def question(text):
    w, h = size("splash_str")
    p = Pic(w, h)
    put_text(p, text, w / 2, h / 2, w - 4, h * 0.72)
    return p


def _answer(stem, lang):
    bw, bh = size("splash_btn")
    # Yes and no share one text size, the smaller of the two.
    yes, no = word("splash_btn_yes", lang), word("splash_btn_no", lang)
    text = min(button_text_size(bw, bh, yes), button_text_size(bw, bh, no))
    return button(bw, bh, word(stem, lang), text_size=text)


def frames():
    return [
        ("splash_frame", frame()),
        *both("splash_str_tweet", lambda lang: question(word("splash_str_tweet", lang))),
        *both("splash_str_review", lambda lang: question(word("splash_str_review", lang))),
        *both("splash_str_ranking", lambda lang: question(word("splash_str_ranking", lang))),
        *both("splash_btn_yes", lambda lang: _answer("splash_btn_yes", lang)),
        *both("splash_btn_no", lambda lang: _answer("splash_btn_no", lang)),
    ]
