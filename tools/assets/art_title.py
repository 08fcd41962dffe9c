"""Pictures of the title screen: the title word with its thread, two start buttons and four icons."""

import glyphs
from canvas import BLACK, WHITE, Pic, blur, smooth_curve, subtract, union
from parts import button, button_text_size, fit
from sizes import size

THREAD_RED = (230, 0, 18)
TITLE_WORD = "ピルネト"
# Letters with the semi-voiced mark, and the same letter without it.
SEMI_VOICED = {"ピ": "ヒ"}


def _rounded_letters(p, word, left, right, cy, height):
    """Heavy letters with rounded corners, one per equal slot: the bold face, thickened a little, blurred
    and cut again near half coverage. Returns the mask and the slot edges."""
    slot = (right - left) / len(word)
    stroke = height * 0.055
    m = p.mask()
    for i, ch in enumerate(word):
        cx = left + slot * (i + 0.5)
        size = fit(ch, slot - 4, height, stroke=stroke)
        if ch in SEMI_VOICED:
            # Thickened, the small ring of the semi-voiced mark fills in and melts into the letter, so the
            # letter is drawn without it and the ring is added as a bold ring of its own, clear of the body.
            base = SEMI_VOICED[ch]
            r = height * 0.15
            body_w = slot - 4 - r
            m = union(m, p.text(base, fit(base, body_w, height * 0.9, stroke=stroke),
                                cx - r / 2, cy + height * 0.05, stroke=stroke))
            rx, ry = cx + slot / 2 - r + 2, cy - height / 2 + r * 0.8
            m = union(m, subtract(p.ellipse(rx, ry, r), p.ellipse(rx, ry, r * 0.42)))
            continue
        m = union(m, p.text(ch, size, cx, cy, stroke=stroke))
    soft = blur(m, height * 0.035)
    rounded = soft.point(lambda v: 0 if v < 100 else (255 if v > 156 else (v - 100) * 255 // 56))
    return rounded, [left + slot * i for i in range(len(word) + 1)]


def title():
    w, h = size("title_title")
    p = Pic(w, h)
    cy = h * 0.5
    letters, edges = _rounded_letters(p, TITLE_WORD, 8, w - 8, cy, h * 0.5)
    mid = [(a + b) / 2 for a, b in zip(edges, edges[1:])]
    gap = edges[2]
    # The thread runs under the first letters, loops once above the gap between the second and third,
    # dives through the last letters and ends in its head.
    path = smooth_curve(
        [
            (3, h * 0.86),
            (mid[0], h * 0.9),
            (mid[1], h * 0.88),
            (gap - 9, h * 0.66),
            (gap - 3, h * 0.3),
            (gap + 17, h * 0.1),
            (gap, h * 0.025),
            (gap - 17, h * 0.1),
            (gap + 3, h * 0.3),
            (gap + 9, h * 0.66),
            (mid[2], h * 0.88),
            (mid[3], h * 0.9),
            (w - 9, h * 0.8),
        ],
        24,
    )
    p.paint(subtract(letters, p.stroke(path, 10.0)), BLACK)
    p.paint(p.stroke(path, 4.0), THREAD_RED)
    hx, hy = path[-1]
    p.paint(p.ellipse(hx, hy, 7.0), WHITE)
    p.paint(p.ellipse(hx, hy, 5.5), THREAD_RED)
    return p


def _icon(name, draw):
    w, h = size(name)
    p = Pic(w, h)
    glyphs.disc_button(p, w / 2, h / 2, w / 2 - 0.5)
    draw(p, w / 2, h / 2, w * 0.52)
    return p


def frames():
    bw, bh = size("title_btn_stage")
    text = min(button_text_size(bw, bh, "STAGE SELECT"), button_text_size(bw, bh, "CHALLENGE", glyph=True))
    return [
        ("title_title", title()),
        ("title_btn_stage", button(bw, bh, "STAGE SELECT", text_size=text)),
        ("title_btn_play", button(bw, bh, "CHALLENGE", glyph=glyphs.play, text_size=text)),
        ("title_icon_sound", _icon("title_icon_sound", glyphs.speaker)),
        ("title_icon_twitter", _icon("title_icon_twitter", glyphs.share)),
        ("title_icon_ranking", _icon("title_icon_ranking", glyphs.podium)),
        ("title_icon_tutorial", _icon("title_icon_tutorial", glyphs.question)),
    ]
