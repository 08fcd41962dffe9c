"""Pictures of the title screen: the title word with its thread, two start buttons and four icons."""

import glyphs
from canvas import BLACK, WHITE, Pic, blur, smooth_curve, subtract, union
from parts import button, button_text_size, fit
from sizes import size
from texts import both, word

THREAD_RED = (230, 0, 18)
# Letters with the semi-voiced mark, and the same letter without it.
SEMI_VOICED = {"ピ": "ヒ"}


def _rounded_letters(p, word, left, right, cy, height):
    """Heavy letters with rounded corners, one per equal slot: the bold face, thickened a little, blurred
    and cut again near half coverage. Returns the mask and the slot edges."""
    slot = (right - left) / len(word)
    # Narrow Latin slots close up under the full thickening; kana take it well.
    stroke = height * (0.055 if len(word) <= 5 else 0.025)
    m = p.mask()
    # Latin capitals share one size, so a narrow I stands as tall as a wide O.
    shared = min(fit(ch, slot - 4, height, stroke=stroke) for ch in word) if len(word) > 5 else None
    for i, ch in enumerate(word):
        cx = left + slot * (i + 0.5)
        size = shared or fit(ch, slot - 4, height, stroke=stroke)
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


def title(lang):
    w, h = size("title_title")
    p = Pic(w, h)
    cy = h * 0.5
    letters, edges = _rounded_letters(p, word("title_title", lang), 8, w - 8, cy, h * 0.5)
    mid = [(a + b) / 2 for a, b in zip(edges, edges[1:])]
    gap = edges[len(mid) // 2]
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
            (mid[-2], h * 0.88),
            (mid[-1], h * 0.9),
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


def _start_buttons(lang):
    bw, bh = size("title_btn_stage")
    stage, play = word("title_btn_stage", lang), word("title_btn_play", lang)
    text = min(button_text_size(bw, bh, stage), button_text_size(bw, bh, play, glyph=True))
    return button(bw, bh, stage, text_size=text), button(bw, bh, play, glyph=glyphs.play, text_size=text)


def frames():
    return [
        *both("title_title", title),
        *both("title_btn_stage", lambda lang: _start_buttons(lang)[0]),
        *both("title_btn_play", lambda lang: _start_buttons(lang)[1]),
        ("title_icon_sound", _icon("title_icon_sound", glyphs.speaker)),
        ("title_icon_twitter", _icon("title_icon_twitter", glyphs.share)),
        ("title_icon_ranking", _icon("title_icon_ranking", glyphs.podium)),
        ("title_icon_tutorial", _icon("title_icon_tutorial", glyphs.question)),
    ]
