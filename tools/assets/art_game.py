"""Pictures of the run: thread, obstacles and their glows, scenery, result words, cards and run buttons.

Everything the code tints (thread, obstacles, highlights, gauge, disc, shades, weather) is white or grey
with alpha, so the tint gives its colour.
"""

import math

import glyphs
import spire
from canvas import BLACK, WHITE, Pic, blur, intersect, scaled, smooth_curve, subtract, union
from parts import button, button_text_size, card, fit, ink_size, outlined_rrect, plate, put_text
from sizes import HIGHLIGHT_BLUR, HIGHLIGHT_GROW, HIGHLIGHT_MARGIN, size
from texts import both, word, words

OBSTACLE_RADIUS = 2.0
FACET_GREY = (226, 226, 226)


def rope():
    w, h = size("main_rope")
    p = Pic(w, h)
    p.paint(p.ellipse(w / 2, h / 2, w / 2))
    return p


def rope_highlight():
    w, h = size("main_rope_highlight")
    p = Pic(w, h)
    p.paint(blur(p.ellipse(w / 2, h / 2, 4.0), 1.0))
    return p


def mark_line_broken():
    w, h = size("main_mark_line_broken")
    p = Pic(w, h)
    m = p.mask()
    dash, gap = 10.0, 6.0
    y = gap / 2
    while y + dash <= h:
        p.stroke([(w / 2, y + 1), (w / 2, y + dash - 1)], 2.0, m=m)
        y += dash + gap
    p.paint(m)
    return p


def mark_best(lang):
    w, h = size("main_mark_best")
    p = Pic(w, h)
    tag_h = h - 6
    dark = (51, 51, 51)
    p.paint(p.rrect(0, 0, w, tag_h, tag_h / 2), dark)
    p.paint(p.grown_polygon([(w / 2 - 4, tag_h - 1), (w / 2 + 4, tag_h - 1), (w / 2, h - 1)], 0.5), dark)
    put_text(p, word("main_mark_best", lang), w / 2, tag_h / 2, w - 14, tag_h * 0.5, color=WHITE, spacing=0.08)
    return p


def gauge():
    w, h = size("main_gauge")
    p = Pic(w, h)
    p.paint(p.rect(0, 0, w, h))
    return p


def pause_button():
    w, h = size("pause_btn_new")
    p = Pic(w, h)
    glyphs.disc_button(p, w / 2, h / 2, w / 2 - 0.5)
    glyphs.pause(p, w / 2, h / 2, w * 0.42)
    return p


def _block(name, radius=OBSTACLE_RADIUS):
    w, h = size(name)
    p = Pic(w, h)
    p.paint(p.rrect(0, 0, w, h, radius))
    return p


def _highlight_of_box(name, obstacle):
    w, h = size(name)
    ow, oh = size(obstacle)
    p = Pic(w, h)
    g, m = HIGHLIGHT_GROW, HIGHLIGHT_MARGIN
    p.paint(blur(p.rrect(m - g, m - g, ow + 2 * g, oh + 2 * g, OBSTACLE_RADIUS + g), HIGHLIGHT_BLUR))
    return p


def ball():
    w, h = size("main_enemy_stage_3")
    p = Pic(w, h)
    p.paint(p.ellipse(w / 2, h / 2, w / 2))
    return p


def road_block():
    w, h = size("main_enemy_stage_4")
    p = Pic(w, h)
    p.paint(p.rect(0, 0, w, h))
    return p


def spire_picture(flip=False):
    p = Pic(spire.W, spire.H)
    p.paint(p.polygon(spire.picture_points()))
    # The right face a shade darker, so a light tint reads as a crystal; a dark tint hides it.
    top = spire.OUTLINE.index(max(spire.OUTLINE, key=lambda pt: pt[1]))
    face = spire.RIDGES[0] + spire.OUTLINE[1:top]
    body = p.polygon(spire.picture_points())
    facets = p.polygon([(x, spire.H - y) for x, y in face])
    for line in spire.RIDGES[1:]:
        facets = union(facets, p.stroke([(x, spire.H - y) for x, y in line], 1.2))
    # Kept inside the silhouette, so the picture's outline is exactly the collision outline.
    p.paint(intersect(facets, body), FACET_GREY)
    return p.flipped_vertically() if flip else p


def spire_highlight():
    w, h = size("main_enemy_highlight_stage_5")
    m = HIGHLIGHT_MARGIN
    p = Pic(w, h)
    pts = [(x + m, y + m) for x, y in spire.picture_points()]
    p.paint(blur(p.grown_polygon(pts, HIGHLIGHT_GROW), HIGHLIGHT_BLUR))
    return p


def dart():
    w, h = size("main_enemy_stage_6")
    p = Pic(w, h)
    wide = h * 0.65  # the turning point (anchor 0.35 from the bottom) is the widest part
    pts = [(w / 2, 0.3), (w - 0.4, wide), (w * 0.72, h - 0.3), (w / 2, h - 4.5), (w * 0.28, h - 0.3), (0.4, wide)]
    p.paint(p.polygon(pts))
    return p


def stick():
    return _block("main_enemy_stage_7", radius=3.0)


def gradation():
    w, h = size("main_bg_gradation")
    p = Pic(w, h, oversample=1)
    m = p.mask()
    rows = m.size[1]
    for y in range(rows):
        t = (y + 0.5) / rows
        a = (1.0 - t) ** 2 * (1.0 - t * 0.2)
        m.paste(int(round(255 * a)), (0, y, m.size[0], y + 1))
    p.paint(m)
    return p


def horror():
    """Faint hollow eyes in a pale haze and two hands reaching up: grey on clear, for a dark ground."""
    w, h = size("main_bg_horror")
    p = Pic(w, h, oversample=1)
    k = p.k
    grey = (170, 170, 178)
    face = blur(p.ellipse(w * 0.5, h * 0.36, 88, 120), 24, k)
    # Uneven sockets and a thin open mouth: a face half seen, never a cartoon one.
    sockets = union(
        blur(p.ellipse(w * 0.405, h * 0.33, 16, 25), 7, k),
        blur(p.ellipse(w * 0.6, h * 0.345, 19, 21), 7, k),
        blur(p.ellipse(w * 0.51, h * 0.475, 20, 3.5), 4, k),
    )
    p.paint(subtract(scaled(face, 0.26), scaled(sockets, 0.5)), grey)
    # Small far-away eyes in the dark.
    for cx, cy, r in ((0.16, 0.14, 6), (0.24, 0.15, 6), (0.8, 0.2, 5), (0.87, 0.21, 5), (0.12, 0.58, 4), (0.18, 0.585, 4)):
        p.paint(scaled(blur(p.ring(w * cx, h * cy, r, 2.2), 1.2, k), 0.4), grey)
    hands = p.mask()
    for side in (-1, 1):
        bx, by = w * (0.5 + side * 0.33), h * 0.98
        palm = p.ellipse(bx, by - 40, 30, 42)
        hands = union(hands, palm)
        for i, (ang, ln) in enumerate(((-28, 80), (-12, 96), (3, 100), (18, 88), (44, 58))):
            a = math.radians(-90 + side * ang)
            x0, y0 = bx + math.cos(a) * 18, by - 60 + math.sin(a) * 14
            pts = [(x0, y0)]
            for s in range(1, 5):
                bend = math.radians(side * 4 * s)
                pts.append((x0 + math.cos(a + bend) * ln * s / 4, y0 + math.sin(a + bend) * ln * s / 4))
            hands = union(hands, p.stroke(smooth_curve(pts, 6), 11 - i * 0.6))
    p.paint(scaled(blur(hands, 8, k), 0.2), grey)
    return p


def lightning():
    w, h = size("main_bg_lightning")
    p = Pic(w, h, oversample=2)
    main = [(86, 0), (70, 58), (92, 96), (58, 170), (84, 204), (52, 284), (80, 318), (60, 392), (74, 428), (66, 480)]
    branches = [[(58, 170), (34, 206), (40, 232), (20, 270)], [(52, 284), (104, 330), (98, 352), (126, 396)],
                [(92, 96), (116, 128), (108, 150)]]
    glow = p.stroke(main, 16)
    for b in branches:
        glow = union(glow, p.stroke(b, 10))
    p.paint(scaled(blur(glow, 8, p.k), 0.45))
    core = p.stroke(main, 3.6)
    for b in branches:
        core = union(core, p.stroke(b, 2.0))
    p.paint(core)
    return p


def rain():
    w, h = size("main_bg_rain")
    p = Pic(w, h)
    streak = p.stroke([(w / 2, 1.2), (w / 2, h - 1.2)], 1.6)
    fade = p.mask()
    rows = fade.size[1]
    for y in range(rows):
        fade.paste(int(255 * (0.15 + 0.85 * y / rows)), (0, y, fade.size[0], y + 1))
    p.paint(intersect(streak, fade))
    return p


def snow():
    w, h = size("main_bg_snow")
    p = Pic(w, h)
    p.paint(blur(p.ellipse(w / 2, h / 2, 3.6), 1.1))
    return p


def bubble():
    w, h = size("main_bg_bubble")
    p = Pic(w, h)
    c, r = w / 2, w / 2 - 1
    p.paint(p.ellipse(c, c, r), opacity=0.12)
    p.paint(p.ring(c, c, r, 1.5))
    p.paint(p.ellipse(c - r * 0.34, c - r * 0.34, r * 0.3, r * 0.2), opacity=0.85)
    return p


RESULT_WORD_SIZE = 40.0  # one size for the three result pictures, so they read as a set


def _result_word(name, word, stars=0):
    """A large white word in a black rim; stars sit snug beside it and the group is centred."""
    w, h = size(name)
    p = Pic(w, h)
    outline, gap = 3.0, 5.0
    ss = h * 0.6
    room = w - 4 - stars * (ss + gap) - 2 * outline
    size_pt = min(RESULT_WORD_SIZE, fit(word, room, h * 0.8 - 2 * outline, spacing=0.06))
    tw, _ = ink_size(word, size_pt, spacing=0.06 * size_pt)
    tw += 2 * outline
    cx = w / 2 + (ss + gap) / 2 if stars == 1 else w / 2
    if stars:
        glyphs.outlined_star(p, cx - tw / 2 - gap - ss / 2, h / 2, ss, (255, 204, 0), width=2.0)
    if stars == 2:
        glyphs.outlined_star(p, cx + tw / 2 + gap + ss / 2, h / 2, ss, (255, 204, 0), width=2.0)
    p.paint(p.text(word, size_pt, cx, h / 2, spacing=0.06 * size_pt, stroke=outline), BLACK)
    p.paint(p.text(word, size_pt, cx, h / 2, spacing=0.06 * size_pt), WHITE)
    return p


def tap_to_start(text):
    w, h = size("main_taptostart")
    p = Pic(w, h)
    put_text(p, text, w / 2, h / 2, w - 4, h * 0.8, color=BLACK, spacing=0.05, outline=2.0, outline_color=WHITE)
    return p


HINT_GREY = (110, 110, 110)


def _card_with_hint(name, hint):
    w, h = size(name)
    p, (bx, by, bw, bh) = card(w, h)
    p.paint(p.rect(bx + 24, h * 0.58, bw - 48, 1.0), (215, 215, 215))
    # Hold to rise, let go to fall: a small thread climbing and dropping beside the words.
    put_text(p, hint, w / 2 + 14, h * 0.76, bw - 80, 12, color=HINT_GREY)
    curve = smooth_curve([(bx + 16, h * 0.84), (bx + 24, h * 0.7), (bx + 32, h * 0.68), (bx + 40, h * 0.82)], 8)
    p.paint(p.stroke(curve, 2.0), BLACK)
    p.paint(p.ellipse(bx + 40, h * 0.82, 2.6), BLACK)
    return p


def help_frame(lang):
    return _card_with_hint("help_frame", word("help_frame", lang))


def help_normal(lang):
    w, h = size("help_normal")
    hint, headline = words("help_normal", lang)
    p = _card_with_hint("help_normal", hint)
    put_text(p, headline, w / 2, h * 0.3175, w - 50, 20, spacing=0.03)
    return p


# The goal number is drawn by the code at 43.77 % of the card's width, on this text's line.
GOAL_X_ON_CARD = 0.4377
GOAL_SLOT = (54, 30)


def help_text_clear(lang):
    left, right = words("help_text_clear", lang)
    w, h = size("help_text_clear")
    card_w, _ = size("help_frame")
    p = Pic(w, h)
    gap_x = w / 2 + (GOAL_X_ON_CARD - 0.5) * card_w
    sw, sh = GOAL_SLOT
    p.paint(p.rrect(gap_x - sw / 2, (h - sh) / 2, sw, sh, 7), (240, 240, 240))
    left_w = gap_x - sw / 2 - 6 - 2
    right_x = gap_x + sw / 2 + 6
    right_w = w - 2 - right_x
    size_pt = min(fit(left, left_w, 17), fit(right, right_w, 17))
    lw, _ = ink_size(left, size_pt)
    rw, _ = ink_size(right, size_pt)
    p.paint(p.text(left, size_pt, gap_x - sw / 2 - 6 - lw / 2, h / 2), BLACK)
    p.paint(p.text(right, size_pt, right_x + rw / 2, h / 2), BLACK)
    return p


def help_warning(lang):
    w, h = size("help_warning")
    p, (bx, by, bw, bh) = card(w, h, radius=bh_radius(h))
    gs = bh * 0.62
    glyphs.warning(p, bx + 16 + gs / 2, by + bh / 2, gs)
    put_text(p, word("help_warning", lang), (bx + 16 + gs + bx + bw - 12) / 2, by + bh / 2, bw - gs - 36, bh * 0.5, spacing=0.05)
    return p


def bh_radius(h):
    return (h - 8) / 2


def help_text_revive(lang):
    w, h = size("help_text_revive")
    return plate(w, h, list(words("help_text_revive", lang)), sizes=[0.55, 0.45])


def ending_buttons(lang):
    w, h = size("ending_btn_1")
    play, title = word("ending_btn_1", lang), word("ending_btn_2", lang)
    text = min(button_text_size(w, h, play, True), button_text_size(w, h, title, True))
    return button(w, h, play, glyph=glyphs.play, text_size=text), button(w, h, title, glyph=glyphs.house, text_size=text)


def revive_disk():
    w, h = size("revive_disk")
    p = Pic(w, h)
    p.paint(p.ellipse(w / 2, h / 2, w / 2))
    return p


def revive_text(lang):
    w, h = size("revive_text_revive")
    p = Pic(w, h)
    # A video screen with a play sign above the word: touching the disc plays a video.
    sw, sh = 34, 24
    outlined_rrect(p, (w - sw) / 2, 2, sw, sh, 5, fill=WHITE, line=BLACK, width=2.5)
    glyphs.play(p, w / 2 + 1, 2 + sh / 2, 13)
    put_text(p, word("revive_text_revive", lang), w / 2, 2 + sh + (h - sh - 2) / 2 + 1, w - 4, 20, spacing=0.05)
    return p


def skip_button(lang):
    w, h = size("revive_btn_skip")
    return button(w, h, word("revive_btn_skip", lang))


def frames():
    """(frame name, picture) for every frame of the game atlas."""
    return [
        ("main_rope", rope()),
        ("main_rope_highlight", rope_highlight()),
        ("main_mark_line_broken", mark_line_broken()),
        *both("main_mark_best", mark_best),
        ("main_gauge", gauge()),
        ("pause_btn_new", pause_button()),
        ("main_enemy_stage_1", _block("main_enemy_stage_1")),
        ("main_enemy_highlight_stage_1", _highlight_of_box("main_enemy_highlight_stage_1", "main_enemy_stage_1")),
        ("main_enemy_stage_2", _block("main_enemy_stage_2", radius=2.5)),
        ("main_enemy_highlight_stage_2", _highlight_of_box("main_enemy_highlight_stage_2", "main_enemy_stage_2")),
        ("main_enemy_stage_3", ball()),
        ("main_enemy_stage_4", road_block()),
        ("main_enemy_stage_5_1", spire_picture()),
        ("main_enemy_stage_5_2", spire_picture(flip=True)),
        ("main_enemy_highlight_stage_5", spire_highlight()),
        ("main_enemy_stage_6", dart()),
        ("main_enemy_stage_7", stick()),
        ("main_bg_gradation", gradation()),
        ("main_bg_horror", horror()),
        ("main_bg_lightning", lightning()),
        ("main_bg_rain", rain()),
        ("main_bg_snow", snow()),
        ("main_bg_bubble", bubble()),
        *both("main_gameover", lambda lang: _result_word("main_gameover", word("main_gameover", lang))),
        *both("main_clear", lambda lang: _result_word("main_clear", word("main_clear", lang), stars=1)),
        *both("main_all", lambda lang: _result_word("main_all", word("main_all", lang), stars=2)),
        *both("main_taptostart", lambda lang: tap_to_start(word("main_taptostart", lang))),
        *both("help_frame", help_frame),
        *both("help_normal", help_normal),
        *both("help_text_clear", help_text_clear),
        *both("help_warning", help_warning),
        *both("help_text_revive", help_text_revive),
        *both("ending_btn_1", lambda lang: ending_buttons(lang)[0]),
        *both("ending_btn_2", lambda lang: ending_buttons(lang)[1]),
        ("revive_disk", revive_disk()),
        *both("revive_text_revive", revive_text),
        *both("revive_btn_skip", skip_button),
    ]
