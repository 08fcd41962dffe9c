"""Drawing surface for every picture: shapes in points, drawn 4x oversampled, reduced to 2 pixels per point.

Coordinates are in points with the origin at the picture's top-left corner and y going down (as on screen
when the picture is looked at). Shapes are made as 8-bit coverage masks and painted through them, so every
edge is anti-aliased by the final box reduction.
"""

import math

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

PIXELS_PER_POINT = 2
OVERSAMPLE = 4
K = PIXELS_PER_POINT * OVERSAMPLE  # canvas pixels per point

BOLD_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
REGULAR_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
JP_FACE = 0  # face 0 of the collections is the Japanese one

BLACK = (0, 0, 0)
WHITE = (255, 255, 255)

_font_cache = {}
_cmap_cache = {}


def missing_glyphs(s, bold=True):
    """The characters of s that the face draws with has no glyph for (they would come out as boxes)."""
    path = BOLD_FONT if bold else REGULAR_FONT
    if path not in _cmap_cache:
        from fontTools.ttLib import TTFont

        _cmap_cache[path] = set(TTFont(path, fontNumber=JP_FACE, lazy=True).getBestCmap())
    return sorted({ch for ch in s if ord(ch) not in _cmap_cache[path] and not ch.isspace()})


def font(size_pt, bold=True):
    """The Noto Sans CJK JP face at a size in points, scaled to the canvas."""
    key = (round(size_pt * K), bold)
    if key not in _font_cache:
        _font_cache[key] = ImageFont.truetype(BOLD_FONT if bold else REGULAR_FONT, key[0], index=JP_FACE)
    return _font_cache[key]


def text_ink(s, size, bold=True, spacing=0.0, stroke=0.0):
    """The ink of a line of text as a cropped coverage mask at canvas scale, or None for blank text."""
    missing = missing_glyphs(s, bold)
    if missing:
        raise ValueError(f"no glyph for {missing} in {s!r}")
    f = font(size, bold)
    sw = px(stroke)
    glyphs, x = [], 0.0
    for ch in s:
        glyphs.append((ch, x))
        x += f.getlength(ch) + spacing * K
    tmp = Image.new("L", (int(x) + 4 * sw + px(size) * 2, px(size) * 3 + 4 * sw), 0)
    d = ImageDraw.Draw(tmp)
    ox, oy = 2 * sw + px(size) // 2, px(size) // 2 + 2 * sw
    for ch, gx in glyphs:
        d.text((ox + gx, oy), ch, font=f, fill=255, stroke_width=sw, stroke_fill=255)
    box = tmp.getbbox()
    return tmp.crop(box) if box else None


def px(v):
    return int(round(v * K))


class Pic:
    """One picture being drawn: an RGBA canvas of w x h points."""

    def __init__(self, w, h, oversample=OVERSAMPLE):
        if round(w * PIXELS_PER_POINT) != w * PIXELS_PER_POINT or round(h * PIXELS_PER_POINT) != h * PIXELS_PER_POINT:
            raise ValueError(f"size {w}x{h} is not a whole number of pixels")
        self.w, self.h = w, h
        self.oversample = oversample
        self.k = PIXELS_PER_POINT * oversample
        self.size = (self._px(w), self._px(h))
        self.img = Image.new("RGBA", self.size, (0, 0, 0, 0))

    def _px(self, v):
        return int(round(v * self.k))

    # -- masks -------------------------------------------------------------------------------------------------

    def mask(self):
        return Image.new("L", self.size, 0)

    def rrect(self, x, y, w, h, r, m=None):
        m = m or self.mask()
        r = max(0.0, min(r, w / 2, h / 2))
        ImageDraw.Draw(m).rounded_rectangle([self._px(x), self._px(y), self._px(x + w) - 1, self._px(y + h) - 1], radius=self._px(r), fill=255)
        return m

    def rect(self, x, y, w, h, m=None):
        m = m or self.mask()
        ImageDraw.Draw(m).rectangle([self._px(x), self._px(y), self._px(x + w) - 1, self._px(y + h) - 1], fill=255)
        return m

    def ellipse(self, cx, cy, rx, ry=None, m=None):
        m = m or self.mask()
        ry = rx if ry is None else ry
        ImageDraw.Draw(m).ellipse([self._px(cx - rx), self._px(cy - ry), self._px(cx + rx) - 1, self._px(cy + ry) - 1], fill=255)
        return m

    def ring(self, cx, cy, r, width):
        outer = self.ellipse(cx, cy, r)
        inner = self.ellipse(cx, cy, r - width)
        return subtract(outer, inner)

    def polygon(self, pts, m=None):
        m = m or self.mask()
        ImageDraw.Draw(m).polygon([(x * self.k, y * self.k) for x, y in pts], fill=255)
        return m

    def stroke(self, pts, width, closed=False, m=None):
        """A polyline of the given width with round joins and caps."""
        m = m or self.mask()
        d = ImageDraw.Draw(m)
        pts = list(pts) + ([pts[0]] if closed else [])
        d.line([(x * self.k, y * self.k) for x, y in pts], fill=255, width=max(1, self._px(width)), joint="curve")
        r = width / 2
        for x, y in pts:
            d.ellipse([(x - r) * self.k, (y - r) * self.k, (x + r) * self.k, (y + r) * self.k], fill=255)
        return m

    def grown_polygon(self, pts, g):
        """The polygon's silhouette grown by g points on every side (a round-cornered offset)."""
        m = self.polygon(pts)
        return self.stroke(pts, 2 * g, closed=True, m=m)

    def text(self, s, size, cx, cy, bold=True, spacing=0.0, stroke=0.0):
        """Coverage of a line of text whose ink box is centred on (cx, cy); stroke thickens the letters."""
        assert self.oversample == OVERSAMPLE, "text is drawn at the standard oversampling only"
        ink = text_ink(s, size, bold, spacing, stroke)
        m = self.mask()
        if ink is not None:
            m.paste(ink, (int(round(cx * self.k - ink.width / 2)), int(round(cy * self.k - ink.height / 2))))
        return m

    # -- painting ------------------------------------------------------------------------------------------------

    def paint(self, m, color=WHITE, opacity=1.0):
        alpha = m if opacity >= 1.0 else m.point(lambda v: int(v * opacity + 0.5))
        layer = Image.new("RGBA", self.size, tuple(color) + (0,))
        layer.putalpha(alpha)
        self.img = Image.alpha_composite(self.img, layer)

    def paste_pic(self, other, x, y):
        """Composite another picture (same scale) with its top-left at (x, y) points."""
        layer = Image.new("RGBA", self.size, (0, 0, 0, 0))
        layer.paste(other.img, (self._px(x), self._px(y)))
        self.img = Image.alpha_composite(self.img, layer)

    def flipped_vertically(self):
        p = Pic(self.w, self.h, self.oversample)
        p.img = self.img.transpose(Image.Transpose.FLIP_TOP_BOTTOM)
        return p

    def final(self):
        """The picture at 2 pixels per point: a box reduction of the oversampled canvas, alpha premultiplied."""
        # Premultiplied, so colour under clear pixels never bleeds into edges; clear pixels come out (0, 0, 0, 0).
        if self.oversample == 1:
            return self.img.copy()
        return self.img.convert("RGBa").reduce(self.oversample).convert("RGBA")


# -- mask arithmetic ---------------------------------------------------------------------------------------------


def union(*masks):
    out = masks[0]
    for m in masks[1:]:
        out = ImageChops.lighter(out, m)
    return out


def subtract(a, b):
    return ImageChops.subtract(a, b)


def intersect(a, b):
    return ImageChops.multiply(a, b)


def blur(m, radius_pt, k=K):
    return m.filter(ImageFilter.GaussianBlur(radius_pt * k))


def scaled(m, factor):
    return m.point(lambda v: int(min(255, v * factor) + 0.5))


# -- geometry helpers ----------------------------------------------------------------------------------------------


def regular_polygon(cx, cy, r, n, start_deg=-90.0):
    return [
        (cx + r * math.cos(math.radians(start_deg + 360.0 * i / n)), cy + r * math.sin(math.radians(start_deg + 360.0 * i / n)))
        for i in range(n)
    ]


def smooth_curve(points, steps=16):
    """A Catmull-Rom spline through the points, as a dense polyline."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for s in range(steps):
            t = s / steps
            t2, t3 = t * t, t * t * t
            out.append(
                tuple(
                    0.5 * ((2 * p1[k]) + (-p0[k] + p2[k]) * t + (2 * p0[k] - 5 * p1[k] + 4 * p2[k] - p3[k]) * t2 + (-p0[k] + 3 * p1[k] - 3 * p2[k] + p3[k]) * t3)
                    for k in range(2)
                )
            )
    out.append(points[-1])
    return out
