"""Packs frames into one texture and writes it with its frame list (an XML property list, format 2).

Frames are stored untrimmed and unrotated: the texture rectangle is the whole picture, the offset is zero,
so a flipped sprite lines up with its unflipped twin whatever the loader does with offsets.
"""

import os

from PIL import Image

PADDING = 2  # transparent pixels between frames, so linear filtering never samples a neighbour


MAX_SIDE = 2048  # what every target takes, the browser's WebGL included


def _skyline(sizes, width):
    """Places (w, h) boxes bottom-left on a skyline of the given width; returns ({key: (x, y)}, height used)
    or None when a box is wider than the texture."""
    sky = [(0, width, 0)]  # segments (x, w, y), left to right, covering the width
    placed = {}
    used = 0
    for key, (w, h) in sizes:
        if w > width:
            return None
        best = None
        for i, (sx, _, _) in enumerate(sky):
            if sx + w > width:
                break
            top, j, right = 0, i, sx
            while right < sx + w:
                top = max(top, sky[j][2])
                right = sky[j][0] + sky[j][1]
                j += 1
            if best is None or (top, sx) < best[:2]:
                best = (top, sx)
        y, x = best
        placed[key] = (x, y)
        used = max(used, y + h)
        # The box's top becomes the skyline over [x, x + w).
        nxt = []
        for sx, sw, sy in sky:
            if sx + sw <= x or sx >= x + w:
                nxt.append((sx, sw, sy))
                continue
            if sx < x:
                nxt.append((sx, x - sx, sy))
            if sx + sw > x + w:
                nxt.append((x + w, sx + sw - x - w, sy))
        nxt.append((x, w, y + h))
        nxt.sort()
        merged = []
        for seg in nxt:
            if merged and merged[-1][2] == seg[2]:
                px, pw, py = merged[-1]
                merged[-1] = (px, pw + seg[1], py)
            else:
                merged.append(seg)
        sky = merged
    return placed, used


def pack(frames, max_side=MAX_SIDE):
    """frames: list of (name, image). Returns (texture size, {name: (x, y, w, h)}) in the smallest texture
    (by area, then squarer, then narrower) found over texture widths and a few orders of placing. No
    power-of-two sides: a texture is exactly as big as its frames need, so loading it decodes no empty
    rows and columns."""
    sizes = {name: (img.width + PADDING, img.height + PADDING) for name, img in frames}
    orders = [
        sorted(sizes, key=lambda n: (-sizes[n][1], -sizes[n][0], n)),
        sorted(sizes, key=lambda n: (-sizes[n][0] * sizes[n][1], n)),
        sorted(sizes, key=lambda n: (-max(sizes[n]), -sizes[n][0] * sizes[n][1], n)),
    ]
    widest = max(w for w, _ in sizes.values())
    best = None
    for width in range(widest, max_side - PADDING + 1, 2):
        for order in orders:
            result = _skyline([(n, sizes[n]) for n in order], width)
            if result is None:
                continue
            placed, used = result
            tw, th = width + PADDING, used + PADDING
            if th > max_side:
                continue
            score = (tw * th, abs(tw - th), tw)
            if best is None or score < best[0]:
                best = (score, (tw, th), placed)
    if best is None:
        raise ValueError("frames do not fit one texture")
    _, size, placed = best
    rects = {}
    for name, img in frames:
        x, y = placed[name]
        rects[name] = (x + PADDING, y + PADDING, img.width, img.height)
    return size, rects


def save_png(img, path):
    # Pillow writes no time or text chunks unless asked, so equal pictures give equal bytes.
    img.save(path, format="PNG", optimize=True)


def _frame_entry(name, rect):
    x, y, w, h = rect
    return (
        f"        <key>{name}</key>\n"
        "        <dict>\n"
        f"            <key>frame</key>\n            <string>{{{{{x},{y}}},{{{w},{h}}}}}</string>\n"
        "            <key>offset</key>\n            <string>{0,0}</string>\n"
        "            <key>rotated</key>\n            <false/>\n"
        f"            <key>sourceColorRect</key>\n            <string>{{{{0,0}},{{{w},{h}}}}}</string>\n"
        f"            <key>sourceSize</key>\n            <string>{{{w},{h}}}</string>\n"
        "        </dict>\n"
    )


def write_atlas(out_dir, stem, frames, texture_name=None):
    """Writes <stem>.png and <stem>.plist; frames is a list of (frame name without .png, image)."""
    texture_name = texture_name or f"{stem}.png"
    names = [n for n, _ in frames]
    if len(set(names)) != len(names):
        raise ValueError(f"{stem}: duplicate frame names")
    (tw, th), rects = pack(frames)
    tex = Image.new("RGBA", (tw, th), (0, 0, 0, 0))
    for name, img in frames:
        x, y, _, _ = rects[name]
        tex.paste(img, (x, y))
    save_png(tex, os.path.join(out_dir, texture_name))
    body = "".join(_frame_entry(f"{n}.png", rects[n]) for n in sorted(names))
    plist = (
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n'
        '<plist version="1.0">\n'
        "<dict>\n"
        "    <key>frames</key>\n"
        "    <dict>\n"
        f"{body}"
        "    </dict>\n"
        "    <key>metadata</key>\n"
        "    <dict>\n"
        "        <key>format</key>\n        <integer>2</integer>\n"
        f"        <key>realTextureFileName</key>\n        <string>{texture_name}</string>\n"
        f"        <key>size</key>\n        <string>{{{tw},{th}}}</string>\n"
        f"        <key>textureFileName</key>\n        <string>{texture_name}</string>\n"
        "    </dict>\n"
        "</dict>\n"
        "</plist>\n"
    )
    with open(os.path.join(out_dir, f"{stem}.plist"), "w", encoding="utf-8", newline="\n") as f:
        f.write(plist)
    return (tw, th), rects
