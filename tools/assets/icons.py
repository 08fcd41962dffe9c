"""The program's icon, for the window and the desktop's menus: a thread that climbs, loops and dives on a white
tile, its head red, in the sizes of the hicolor theme."""

import os

from atlas import save_png
from canvas import BLACK, WHITE, Pic, smooth_curve

SIZES = (16, 32, 48, 64, 128, 256)  # pixels
THREAD_RED = (230, 0, 18)
EDGE = (170, 170, 170)


def icon(pixels):
    s = pixels / 2  # points: two pixels each
    p = Pic(s, s)
    r = s * 0.2
    p.paint(p.rrect(0, 0, s, s, r), EDGE)
    p.paint(p.rrect(s * 0.03, s * 0.03, s * 0.94, s * 0.94, r * 0.9), WHITE)
    # Small icons keep only the climb and the head: a loop would fill in.
    if pixels >= 48:
        pts = [(0.12, 0.78), (0.3, 0.62), (0.46, 0.3), (0.62, 0.2), (0.66, 0.36), (0.5, 0.42), (0.44, 0.3),
               (0.56, 0.16), (0.72, 0.3), (0.84, 0.56)]
    else:
        pts = [(0.14, 0.76), (0.34, 0.56), (0.5, 0.3), (0.66, 0.3), (0.84, 0.56)]
    path = smooth_curve([(x * s, y * s) for x, y in pts], 16)
    p.paint(p.stroke(path, max(1.0, s * 0.07)), BLACK)
    hx, hy = path[-1]
    p.paint(p.ellipse(hx, hy, s * 0.1), THREAD_RED)
    return p.final()


def write_icons(out_dir):
    for pixels in SIZES:
        img = icon(pixels)
        assert img.size == (pixels, pixels), img.size
        save_png(img, os.path.join(out_dir, f"quillora_{pixels}.png"))
