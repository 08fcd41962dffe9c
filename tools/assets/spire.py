"""The stage-5 spire: one outline for the picture, its glow and its collision shapes.

The outline is given in points with y going up from the spire's base, counter-clockwise. It is y-monotone
(each height cuts it in one interval), which makes it easy to split into convex pieces: cut it at every
vertex height into trapezoids, then merge neighbours while the union stays convex and small enough.
"""

from sizes import size

W, H = size("main_enemy_stage_5_1")

# Base on the bottom edge, a leaning irregular crystal with a sharp tip; nine facets up each side.
OUTLINE = [
    (1.0, 0.0),
    (89.0, 0.0),
    (85.0, 34.0),
    (77.0, 78.0),
    (72.0, 126.0),
    (63.0, 170.0),
    (58.0, 212.0),
    (50.0, 250.0),
    (44.0, 289.0),
    (37.0, 262.0),
    (33.0, 224.0),
    (24.0, 186.0),
    (20.0, 140.0),
    (12.0, 96.0),
    (8.0, 48.0),
]

# Facet ridges drawn inside the picture, each from a point on the outline to an inner point.
RIDGES = [
    [(44.0, 289.0), (47.0, 200.0), (50.0, 110.0), (46.0, 0.0)],
    [(63.0, 170.0), (56.0, 150.0)],
    [(20.0, 140.0), (30.0, 120.0)],
    [(77.0, 78.0), (62.0, 60.0)],
]

MAX_VERTICES = 8


def area2(poly):
    return sum(x0 * y1 - x1 * y0 for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]))


def _cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def drop_collinear(poly, eps=1e-6):
    out = []
    n = len(poly)
    for i in range(n):
        if abs(_cross(poly[i - 1], poly[i], poly[(i + 1) % n])) > eps:
            out.append(poly[i])
    return out


def is_convex_ccw(poly):
    n = len(poly)
    return n >= 3 and all(_cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]) > 1e-6 for i in range(n))


def _chains():
    """Right and left chains of the outline, each from the base up to the tip."""
    top = max(range(len(OUTLINE)), key=lambda i: OUTLINE[i][1])
    right = OUTLINE[1 : top + 1]
    left = [OUTLINE[0]] + list(reversed(OUTLINE[top + 1 :])) + [OUTLINE[top]]
    return right, left


def _x_at(chain, y):
    for (x0, y0), (x1, y1) in zip(chain, chain[1:]):
        if y0 <= y <= y1 and y1 > y0:
            return x0 + (x1 - x0) * (y - y0) / (y1 - y0)
    return chain[-1][0]


def _piece(right, left, y0, y1):
    """The part of the outline between heights y0 and y1, counter-clockwise."""
    r = [(_x_at(right, y0), y0)] + [p for p in right if y0 < p[1] < y1] + [(_x_at(right, y1), y1)]
    l = [(_x_at(left, y0), y0)] + [p for p in left if y0 < p[1] < y1] + [(_x_at(left, y1), y1)]
    poly = r + list(reversed(l))
    dedup = []
    for p in poly:
        if not dedup or abs(p[0] - dedup[-1][0]) > 1e-6 or abs(p[1] - dedup[-1][1]) > 1e-6:
            dedup.append(p)
    if len(dedup) > 1 and abs(dedup[0][0] - dedup[-1][0]) < 1e-6 and abs(dedup[0][1] - dedup[-1][1]) < 1e-6:
        dedup.pop()
    return drop_collinear(dedup)


def convex_pieces():
    """Convex, counter-clockwise polygons of at most MAX_VERTICES vertices covering the outline."""
    right, left = _chains()
    heights = sorted({p[1] for p in OUTLINE})
    pieces, start, i = [], heights[0], 1
    while i < len(heights):
        end = i
        while end + 1 < len(heights):
            trial = _piece(right, left, start, heights[end + 1])
            if not (is_convex_ccw(trial) and len(trial) <= MAX_VERTICES):
                break
            end += 1
        pieces.append(_piece(right, left, start, heights[end]))
        start, i = heights[end], end + 1
    return pieces


def picture_points(flip=False):
    """The outline in picture points (origin top-left, y down); flip gives the picture turned upside down."""
    return [(x, y if flip else H - y) for x, y in OUTLINE]
