"""Pictures of the stage select screen: the tinted button frame, the stage numbers and the level badge."""

from canvas import WHITE, Pic
from parts import fit, outlined_rrect
from sizes import size
from texts import LANGUAGES, word


def frame():
    w, h = size("select_btn_frame")
    p = Pic(w, h)
    # White fill under a black rim: the frame colour tints the fill, the rim stays dark.
    outlined_rrect(p, 0, 0, w, h, h / 4, width=1.5)
    return p


def stage_text(label, text_size):
    w, h = size("select_btn_text")
    p = Pic(w, h)
    p.paint(p.text(label, text_size, w / 2, h / 2, spacing=text_size * 0.08), WHITE)
    return p


def badge():
    w, h = size("select_icon_base")
    p = Pic(w, h)
    outlined_rrect(p, 0, 0, w, h, h / 2, width=1.2)
    return p


def frames():
    w, h = size("select_btn_text")
    out = [("select_btn_frame", frame()), ("select_icon_base", badge())]
    for lang in LANGUAGES:
        label = word("select_btn_text", lang) + " {}"
        # One size for all ten, chosen by the widest, so the numbers line up from stage to stage.
        text_size = fit(label.format(10), w - 4, h * 0.62, spacing=0.08)
        out += [(f"select_btn_text_{n}_{lang}", stage_text(label.format(n), text_size)) for n in range(1, 11)]
    return out
