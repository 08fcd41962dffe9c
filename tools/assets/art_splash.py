"""Pictures of the share / review / ranking prompt: the card, its three questions and its two buttons."""

from canvas import Pic
from parts import button, button_text_size, card, put_text
from sizes import size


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


def frames():
    bw, bh = size("splash_btn")
    return [
        ("splash_frame", frame()),
        ("splash_str_tweet", question("Share your score?")),
        ("splash_str_review", question("Enjoying it? Rate the game!")),
        ("splash_str_ranking", question("See how you rank?")),
        ("splash_btn_yes", button(bw, bh, "YES")),
        ("splash_btn_no", button(bw, bh, "NO", text_size=button_text_size(bw, bh, "YES"))),
    ]
