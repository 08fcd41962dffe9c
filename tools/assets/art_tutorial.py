"""Pictures of the tutorial: its buttons, badge, finger hint, cards, bumpers and hint plates."""

import glyphs
from canvas import BLACK, WHITE, Pic, smooth_curve, union
from parts import button, button_text_size, card, plate, put_text
from sizes import size

BUMPER_FILL = (224, 224, 224)
BUMPER_MARK = (196, 196, 196)
BUMPER_EDGE = (170, 170, 170)


def badge():
    w, h = size("tutorial_text_tutorial")
    p = Pic(w, h)
    p.paint(p.rrect(0, 0, w, h, h / 2), BLACK)
    put_text(p, "TUTORIAL", w / 2, h / 2, w - 18, h * 0.5, color=WHITE, spacing=0.1)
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


def help_card():
    w, h = size("tutorial_help")
    p, (bx, by, bw, bh) = card(w, h)
    # A little flight: the thread climbs while held, then drops when let go.
    gx, gy, gw, gh = bx + 20, by + 20, bw - 40, 92
    p.paint(p.rrect(gx, gy, gw, gh, 8), (244, 244, 244))
    path = smooth_curve([(gx + 12, gy + 70), (gx + 60, gy + 46), (gx + 104, gy + 22), (gx + 150, gy + 46), (gx + gw - 20, gy + 74)], 20)
    p.paint(p.stroke(path, 3.0), BLACK)
    p.paint(p.ellipse(gx + gw - 20, gy + 74, 4.0), BLACK)
    for x, label in ((gx + 58, "HOLD"), (gx + 152, "LET GO")):
        put_text(p, label, x, gy + 84 - (0 if label == "HOLD" else 64), 70, 10, color=(120, 120, 120), spacing=0.08)
    put_text(p, "Hold the screen to rise,", w / 2, by + 130, bw - 30, 15)
    put_text(p, "let go to fall.", w / 2, by + 152, bw - 30, 15)
    put_text(p, "Fly through the gaps!", w / 2, by + 180, bw - 30, 15)
    return p


def help_title():
    w, h = size("tutorial_help_title")
    p = Pic(w, h)
    p.paint(p.rrect(0, 0, w, h, h / 2), BLACK)
    put_text(p, "HOW TO PLAY", w / 2, h / 2, w - 30, h * 0.5, color=WHITE, spacing=0.08)
    return p


def help_start():
    w, h = size("tutorial_help_start")
    p = Pic(w, h)
    put_text(p, "TAP TO START", w / 2, h / 2, w - 4, h * 0.8, spacing=0.05, outline=2.0, outline_color=WHITE)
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


def hint(text):
    w, h = size("tutorial_text_hint")
    return plate(w, h, [text])


def frames():
    sw, sh = size("tutorial_btn_skip")
    kw, kh = size("tutorial_skip_btn")
    gw, gh = size("tutorial_btn_game")
    qw, qh = size("tutorial_skip_text")
    ew, eh = size("tutorial_text_success")
    return [
        ("tutorial_btn_skip", button(sw, sh, "SKIP")),
        ("tutorial_text_tutorial", badge()),
        ("tutorial_finger_1", finger(False)),
        ("tutorial_finger_2", finger(True)),
        ("tutorial_help", help_card()),
        ("tutorial_help_title", help_title()),
        ("tutorial_help_start", help_start()),
        ("tutorial_skip_text", plate(qw, qh, ["Skip the tutorial?"])),
        ("tutorial_skip_btn_no", button(kw, kh, "NO", text_size=button_text_size(kw, kh, "YES"))),
        ("tutorial_skip_btn_yes", button(kw, kh, "YES")),
        ("tutorial_text_success", plate(ew, eh, ["PRACTICE DONE!", "Now try the real stages."], sizes=[0.56, 0.44])),
        ("tutorial_btn_game", button(gw, gh, "LET'S GO", glyph=glyphs.play)),
        ("tutorial_bumper_top", bumper(True)),
        ("tutorial_bumper_bottom", bumper(False)),
        ("tutorial_result_success", result("NICE!")),
        ("tutorial_result_fail", result("OOPS!")),
        ("tutorial_text_top", hint("Let go to fall")),
        ("tutorial_text_bottom", hint("Hold to rise")),
        ("tutorial_text_enemy", hint("Fly through the gap!")),
    ]
