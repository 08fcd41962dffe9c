"""The shared looks: buttons, cards, plates and text that fits its box."""

from canvas import BLACK, WHITE, K, Pic, blur, subtract, text_ink

OUTLINE = 2.0  # black outline of buttons, in points
CARD_BORDER = (170, 170, 170)
SHADOW = 4.0  # room around a card for its drop shadow


def ink_size(s, size, bold=True, spacing=0.0, stroke=0.0):
    """Width and height in points of the ink of a line of text."""
    ink = text_ink(s, size, bold, spacing, stroke)
    return (0.0, 0.0) if ink is None else (ink.width / K, ink.height / K)


def fit(s, max_w, max_h, bold=True, spacing=0.0, stroke=0.0):
    """The largest text size (points) whose ink fits max_w x max_h; spacing is in ems."""
    ref = 40.0
    w, h = ink_size(s, ref, bold, spacing * ref, stroke)
    size = ref * min(max_w / w, max_h / h)
    for _ in range(20):
        w, h = ink_size(s, size, bold, spacing * size, stroke)
        if w <= max_w and h <= max_h:
            break
        size *= 0.98
    return size


def put_text(pic, s, cx, cy, max_w, max_h, color=BLACK, bold=True, spacing=0.0, outline=0.0, outline_color=WHITE):
    """Text fitted to a box and centred on (cx, cy); spacing is in ems; outline draws a ring of outline_color."""
    size = fit(s, max_w - 2 * outline, max_h - 2 * outline, bold, spacing)
    if outline > 0:
        pic.paint(pic.text(s, size, cx, cy, bold, spacing * size, stroke=outline), outline_color)
    pic.paint(pic.text(s, size, cx, cy, bold, spacing * size), color)
    return size


def outlined_rrect(pic, x, y, w, h, r, fill=WHITE, line=BLACK, width=OUTLINE):
    pic.paint(pic.rrect(x, y, w, h, r), line)
    pic.paint(pic.rrect(x + width, y + width, w - 2 * width, h - 2 * width, max(0.0, r - width)), fill)


def button_text_size(w, h, label, glyph=False, text_h=None):
    """The text size button() would choose; pass the smallest of a set to give them one size."""
    text_h = text_h or h * 0.42
    if not glyph:
        return fit(label, w - h * 0.8, text_h, spacing=0.04)
    return fit(label, w - h * 0.9 - h * 0.42, text_h, spacing=0.04)


def button(w, h, label, glyph=None, text_h=None, text_size=None):
    """White rounded button with a black outline and black text; glyph(pic, cx, cy, size) draws an icon left of it."""
    p = Pic(w, h)
    outlined_rrect(p, 0, 0, w, h, h / 4)
    size = text_size or button_text_size(w, h, label, glyph is not None, text_h)
    tw, _ = ink_size(label, size, spacing=0.04 * size)
    if glyph is None:
        p.paint(p.text(label, size, w / 2, h / 2, spacing=0.04 * size), BLACK)
        return p
    gs = h * 0.42
    total = gs + h * 0.18 + tw
    x0 = (w - total) / 2
    glyph(p, x0 + gs / 2, h / 2, gs)
    p.paint(p.text(label, size, x0 + gs + h * 0.18 + tw / 2, h / 2, spacing=0.04 * size), BLACK)
    return p


def card(w, h, radius=12.0):
    """White panel with a thin grey border and a soft drop shadow; returns the picture and the panel's box."""
    p = Pic(w, h)
    s = SHADOW
    bx, by, bw, bh = s, s * 0.5, w - 2 * s, h - 2 * s
    p.paint(blur(p.rrect(bx, by + 2, bw, bh, radius), 2.0), BLACK, 0.28)
    p.paint(p.rrect(bx, by, bw, bh, radius), CARD_BORDER)
    p.paint(p.rrect(bx + 1.5, by + 1.5, bw - 3, bh - 3, radius - 1.5), WHITE)
    return p, (bx, by, bw, bh)


def plate(w, h, lines, dark=False, sizes=None):
    """A card holding one or more centred lines of text (lines: list of strings, sizes: share of the height)."""
    p, (bx, by, bw, bh) = card(w, h, radius=min(12.0, h / 4))
    if dark:
        p.paint(p.rrect(bx, by, bw, bh, min(12.0, h / 4)), BLACK)
    color = WHITE if dark else BLACK
    sizes = sizes or [1.0 / len(lines)] * len(lines)
    y = by + bh * 0.12
    avail = bh * 0.76
    for line, share in zip(lines, sizes):
        lh = avail * share
        put_text(p, line, w / 2, y + lh / 2, bw - 20, lh * 0.72, color=color)
        y += lh
    return p


def ring_mask(pic, cx, cy, r, width):
    return subtract(pic.ellipse(cx, cy, r), pic.ellipse(cx, cy, r - width))
