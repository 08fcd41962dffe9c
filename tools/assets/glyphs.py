"""Small icon glyphs drawn into a picture: each takes the picture, a centre and a size in points."""

import math

from canvas import BLACK, WHITE, intersect, regular_polygon, subtract, union


def play(p, cx, cy, s, color=BLACK):
    r = s * 0.5
    tri = [(cx - r * 0.55, cy - r * 0.85), (cx + r * 0.9, cy), (cx - r * 0.55, cy + r * 0.85)]
    p.paint(p.grown_polygon(_shrink(tri, (cx + r * 0.05, cy), s * 0.08), s * 0.08), color)


def pause(p, cx, cy, s, color=BLACK):
    bw, bh = s * 0.24, s * 0.8
    for dx in (-0.2, 0.2):
        p.paint(p.rrect(cx + dx * s - bw / 2, cy - bh / 2, bw, bh, bw * 0.3), color)


def house(p, cx, cy, s, color=BLACK):
    r = s * 0.5
    roof = [(cx, cy - r), (cx + r, cy - r * 0.05), (cx - r, cy - r * 0.05)]
    p.paint(p.grown_polygon(_shrink(roof, (cx, cy - r * 0.35), s * 0.07), s * 0.07), color)
    body = p.rrect(cx - r * 0.68, cy - r * 0.2, r * 1.36, r * 1.15, s * 0.06)
    door = p.rrect(cx - r * 0.18, cy + r * 0.3, r * 0.36, r * 0.7, s * 0.04)
    p.paint(subtract(body, door), color)


def speaker(p, cx, cy, s, color=BLACK):
    r = s * 0.5
    box = p.rrect(cx - r * 0.85, cy - r * 0.3, r * 0.45, r * 0.6, s * 0.04)
    cone = p.polygon([(cx - r * 0.5, cy - r * 0.3), (cx + r * 0.05, cy - r * 0.8), (cx + r * 0.05, cy + r * 0.8), (cx - r * 0.5, cy + r * 0.3)])
    p.paint(union(box, cone), color)
    for rr in (0.42, 0.78):
        arc = subtract(p.ellipse(cx + r * 0.05, cy, r * rr), p.ellipse(cx + r * 0.05, cy, r * rr - s * 0.09))
        keep = p.polygon([(cx + r * 0.12, cy), (cx + r * 1.6, cy - r * 1.3), (cx + r * 1.6, cy + r * 1.3)])
        p.paint(intersect(arc, keep), color)


def share(p, cx, cy, s, color=BLACK):
    """An arrow leaving an open tray: the generic share sign."""
    r = s * 0.5
    w = s * 0.1
    tray = [(cx - r * 0.45, cy - r * 0.2), (cx - r * 0.75, cy - r * 0.2), (cx - r * 0.75, cy + r * 0.85),
            (cx + r * 0.75, cy + r * 0.85), (cx + r * 0.75, cy - r * 0.2), (cx + r * 0.45, cy - r * 0.2)]
    p.paint(p.stroke(tray, w), color)
    p.paint(p.stroke([(cx, cy + r * 0.35), (cx, cy - r * 0.85)], w), color)
    p.paint(p.stroke([(cx - r * 0.38, cy - r * 0.47), (cx, cy - r * 0.87), (cx + r * 0.38, cy - r * 0.47)], w), color)


def podium(p, cx, cy, s, color=BLACK):
    r = s * 0.5
    base = cy + r * 0.8
    bw = r * 0.56
    for i, (dx, hgt) in enumerate(((-1, 0.75), (0, 1.2), (1, 0.5))):
        x = cx + dx * bw - bw / 2
        p.paint(p.rrect(x + s * 0.02, base - r * hgt, bw - s * 0.04, r * hgt, s * 0.03), color)
    star(p, cx, cy - r * 0.72, s * 0.34, color)


def star(p, cx, cy, s, color=BLACK, points=5, inner=0.45):
    r = s * 0.5
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.radians(-90 + 180.0 * i / points)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    p.paint(p.polygon(pts), color)
    return pts


def outlined_star(p, cx, cy, s, fill, line=BLACK, width=2.0):
    r = s * 0.5
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.47
        a = math.radians(-90 + 36.0 * i)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    p.paint(p.grown_polygon(pts, width), line)
    p.paint(p.polygon(pts), fill)


def question(p, cx, cy, s, color=BLACK):
    r = s * 0.5
    w = s * 0.15
    arc = []
    for i in range(13):
        a = math.radians(200 + 190 * i / 12)
        arc.append((cx + r * 0.45 * math.cos(a), cy - r * 0.35 + r * 0.45 * math.sin(a)))
    arc += [(cx, cy + r * 0.05), (cx, cy + r * 0.3)]
    p.paint(p.stroke(arc, w), color)
    p.paint(p.ellipse(cx, cy + r * 0.72, w * 0.7), color)


def warning(p, cx, cy, s, fill=(255, 204, 0), line=BLACK):
    r = s * 0.5
    tri = [(cx, cy - r * 0.9), (cx + r, cy + r * 0.8), (cx - r, cy + r * 0.8)]
    inner = _shrink(tri, (cx, cy + r * 0.25), s * 0.12)
    p.paint(p.grown_polygon(tri, s * 0.05), line)
    p.paint(p.grown_polygon(_shrink(inner, (cx, cy + r * 0.25), s * 0.03), s * 0.03), fill)
    p.paint(p.rrect(cx - s * 0.05, cy - r * 0.3, s * 0.1, r * 0.7, s * 0.05), line)
    p.paint(p.ellipse(cx, cy + r * 0.55, s * 0.06), line)


def _shrink(pts, centre, d):
    """Moves each vertex d points towards the centre (a cheap inset for small convex shapes)."""
    out = []
    for x, y in pts:
        dx, dy = centre[0] - x, centre[1] - y
        n = math.hypot(dx, dy) or 1.0
        out.append((x + dx / n * d, y + dy / n * d))
    return out


def disc_button(p, cx, cy, r, line_w=2.0):
    p.paint(p.ellipse(cx, cy, r), BLACK)
    p.paint(p.ellipse(cx, cy, r - line_w), WHITE)


__all__ = ["play", "pause", "house", "speaker", "share", "podium", "star", "outlined_star", "question", "warning",
           "disc_button", "regular_polygon"]
