"""Pictures of the tutorial: its buttons, badge, finger hint, cards, bumpers and hint plates."""

import glyphs
from canvas import BLACK, WHITE, Pic, smooth_curve, union
from parts import button, button_text_size, card, plate, put_text
from sizes import size
from texts import both, word, words

BUMPER_FILL = (224, 224, 224)
BUMPER_MARK = (196, 196, 196)
BUMPER_EDGE = (170, 170, 170)


def badge(lang):
    w, h = size("tutorial_text_tutorial")
    p = Pic(w, h)
    p.paint(p.rrect(0, 0, w, h, h / 2), BLACK)
    put_text(p, word("tutorial_text_tutorial", lang), w / 2, h / 2, w - 18, h * 0.5, color=WHITE, spacing=0.1)
    return p


def _hand(p, dx, dy, finger_len):
    """A hand pointing up with its fingertip at (30 + dx, 6 + dy); white with a black outline."""
    fx, fy = 30 + dx, 6 + dy
    finger = p.stroke([(fx, fy + 6), (fx, fy + 6 + finger_len)], 12)
    palm = p.rrect(fx - 12, fy + finger_len - 2, 31, 36, 11)
    knuckles = union(*[p.stroke([(fx + 6 + 6 * i, fy + finger_len + 4), (fx + 6 + 6 * i, fy + finger_len + 14)], 7.5) for i in range(3)])
    thumb = p.stroke([(fx - 10, fy + finger_len + 20), (fx - 16, fy + finger_len + 8)], 9)
    shape = union(finger, palm, knuckles, thumb)
    outline = union(p.stroke([(fx, fy + 6), (fx, fy + 6 + finger_len)], 16), p.rrect(fx - 14, fy + finger_len - 4, 35, 40, 13),
                    *[p.stroke([(fx + 6 + 6 * i, fy + finger_len + 4), (fx + 6 + 6 * i, fy + finger_len + 14)], 11.5) for i in range(3)],
                    p.stroke([(fx - 10, fy + finger_len + 20), (fx - 16, fy + finger_len + 8)], 13))
    p.paint(outline, BLACK)
    p.paint(shape, WHITE)
    for i in range(2):
        x = fx + 9 + 6 * i
        p.paint(p.stroke([(x, fy + finger_len + 4), (x, fy + finger_len + 10)], 1.2), BLACK)
    p.paint(p.stroke([(fx - 4, fy + 4.5), (fx + 4, fy + 4.5)], 1.0), (140, 140, 140))


def finger(pressed):
    w, h = size("tutorial_finger")
    p = Pic(w, h)
    if pressed:
        p.paint(p.ring(30, 12, 11, 2.0), (150, 150, 150))
        p.paint(p.ring(30, 12, 5.5, 1.6), (150, 150, 150))
        _hand(p, 0, 6, 20)
    else:
        _hand(p, 0, 0, 24)
    return p


def help_card(lang):
    hold, let_go, line1, line2, line3 = words("tutorial_help", lang)
    w, h = size("tutorial_help")
    p, (bx, by, bw, bh) = card(w, h)
    # A little flight: the thread climbs while held, then drops when let go.
    gx, gy, gw, gh = bx + 20, by + 20, bw - 40, 92
    p.paint(p.rrect(gx, gy, gw, gh, 8), (244, 244, 244))
    path = smooth_curve([(gx + 12, gy + 70), (gx + 60, gy + 46), (gx + 104, gy + 22), (gx + 150, gy + 46), (gx + gw - 20, gy + 74)], 20)
    p.paint(p.stroke(path, 3.0), BLACK)
    p.paint(p.ellipse(gx + gw - 20, gy + 74, 4.0), BLACK)
    for x, y, label in ((gx + 58, gy + 84, hold), (gx + 152, gy + 20, let_go)):
        put_text(p, label, x, y, 70, 10, color=(120, 120, 120), spacing=0.08)
    put_text(p, line1, w / 2, by + 130, bw - 30, 15)
    put_text(p, line2, w / 2, by + 152, bw - 30, 15)
    put_text(p, line3, w / 2, by + 180, bw - 30, 15)
    return p


def help_title(lang):
    w, h = size("tutorial_help_title")
    p = Pic(w, h)
    p.paint(p.rrect(0, 0, w, h, h / 2), BLACK)
    put_text(p, word("tutorial_help_title", lang), w / 2, h / 2, w - 30, h * 0.5, color=WHITE, spacing=0.08)
    return p


def help_start(lang):
    w, h = size("tutorial_help_start")
    p = Pic(w, h)
    put_text(p, word("tutorial_help_start", lang), w / 2, h / 2, w - 4, h * 0.8, spacing=0.05, outline=2.0, outline_color=WHITE)
    return p


def bumper(top):
    w, h = size("tutorial_bumper")
    p = Pic(w, h)
    p.paint(p.rect(0, 0, w, h), BUMPER_FILL)
    # Chevrons point away from the wall, the way the bumper pushes the thread.
    marks = p.mask()
    step = 20
    for i in range(int(w / step) + 1):
        x = i * step + step / 2
        if top:
            p.stroke([(x - 5, h * 0.34), (x, h * 0.62), (x + 5, h * 0.34)], 2.2, m=marks)
        else:
            p.stroke([(x - 5, h * 0.66), (x, h * 0.38), (x + 5, h * 0.66)], 2.2, m=marks)
    p.paint(marks, BUMPER_MARK)
    edge_y = h - 1.5 if top else 0
    p.paint(p.rect(0, edge_y, w, 1.5), BUMPER_EDGE)
    return p


def result(word):
    w, h = size("tutorial_result")
    p = Pic(w, h)
    put_text(p, word, w / 2, h / 2, w - 4, h * 0.8, spacing=0.06, outline=2.0, outline_color=WHITE)
    return p


def hint(stem, lang):
    w, h = size("tutorial_text_hint")
    return plate(w, h, [word(stem, lang)])


def _answer(stem, lang):
    kw, kh = size("tutorial_skip_btn")
    # Yes and no share one text size, the smaller of the two.
    yes, no = word("tutorial_skip_btn_yes", lang), word("tutorial_skip_btn_no", lang)
    return button(kw, kh, word(stem, lang), text_size=min(button_text_size(kw, kh, yes), button_text_size(kw, kh, no)))


def frames():
    sw, sh = size("tutorial_btn_skip")
    gw, gh = size("tutorial_btn_game")
    qw, qh = size("tutorial_skip_text")
    ew, eh = size("tutorial_text_success")
    return [
        *both("tutorial_btn_skip", lambda lang: button(sw, sh, word("tutorial_btn_skip", lang))),
        *both("tutorial_text_tutorial", badge),
        ("tutorial_finger_1", finger(False)),
        ("tutorial_finger_2", finger(True)),
        *both("tutorial_help", help_card),
        *both("tutorial_help_title", help_title),
        *both("tutorial_help_start", help_start),
        *both("tutorial_skip_text", lambda lang: plate(qw, qh, [word("tutorial_skip_text", lang)])),
        *both("tutorial_skip_btn_no", lambda lang: _answer("tutorial_skip_btn_no", lang)),
        *both("tutorial_skip_btn_yes", lambda lang: _answer("tutorial_skip_btn_yes", lang)),
        *both("tutorial_text_success",
              lambda lang: plate(ew, eh, list(words("tutorial_text_success", lang)), sizes=[0.56, 0.44])),
        *both("tutorial_btn_game", lambda lang: button(gw, gh, word("tutorial_btn_game", lang), glyph=glyphs.play)),
        ("tutorial_bumper_top", bumper(True)),
        ("tutorial_bumper_bottom", bumper(False)),
        *both("tutorial_result_success", lambda lang: result(word("tutorial_result_success", lang))),
        *both("tutorial_result_fail", lambda lang: result(word("tutorial_result_fail", lang))),
        *both("tutorial_text_top", lambda lang: hint("tutorial_text_top", lang)),
        *both("tutorial_text_bottom", lambda lang: hint("tutorial_text_bottom", lang)),
        *both("tutorial_text_enemy", lambda lang: hint("tutorial_text_enemy", lang)),
    ]
