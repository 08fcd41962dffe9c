"""Packs frames into one texture and writes it with its frame list (an XML property list, format 2).

Frames are stored untrimmed and unrotated: the texture rectangle is the whole picture, the offset is zero,
so a flipped sprite lines up with its unflipped twin whatever the loader does with offsets.
"""

import os

from PIL import Image

PADDING = 2  # transparent pixels between frames, so linear filtering never samples a neighbour


def _maxrects(sizes, width, height):
    """Places (w, h) boxes into a width x height texture, best short-side fit; None when they do not fit."""
    free = [(0, 0, width, height)]
    placed = {}
    for key, (w, h) in sizes:
        best = None
        for fx, fy, fw, fh in free:
            if w <= fw and h <= fh:
                score = (min(fw - w, fh - h), max(fw - w, fh - h), fy, fx)
                if best is None or score < best[0]:
                    best = (score, fx, fy)
        if best is None:
            return None
        _, x, y = best
        placed[key] = (x, y)
        nxt = []
        for fx, fy, fw, fh in free:
            if x >= fx + fw or x + w <= fx or y >= fy + fh or y + h <= fy:
                nxt.append((fx, fy, fw, fh))
                continue
            if x > fx:
                nxt.append((fx, fy, x - fx, fh))
            if x + w < fx + fw:
                nxt.append((x + w, fy, fx + fw - x - w, fh))
            if y > fy:
                nxt.append((fx, fy, fw, y - fy))
            if y + h < fy + fh:
                nxt.append((fx, y + h, fw, fy + fh - y - h))
        free = [r for i, r in enumerate(nxt)
                if not any(j != i and _inside(r, o) and (r != o or j < i) for j, o in enumerate(nxt))]
    return placed


def _inside(a, b):
    return a[0] >= b[0] and a[1] >= b[1] and a[0] + a[2] <= b[0] + b[2] and a[1] + a[3] <= b[1] + b[3]


def pack(frames, max_side=4096):
    """frames: list of (name, image). Returns (texture size, {name: (x, y, w, h)}) in the smallest
    power-of-two texture (by area, then squarer) that holds them all."""
    order = sorted(frames, key=lambda f: (-max(f[1].width, f[1].height), -f[1].width * f[1].height, f[0]))
    sizes = [(name, (img.width + PADDING, img.height + PADDING)) for name, img in order]
    sides = [1 << n for n in range(6, 13) if (1 << n) <= max_side]
    candidates = sorted(((w, h) for w in sides for h in sides), key=lambda s: (s[0] * s[1], abs(s[0] - s[1]), -s[0]))
    for tw, th in candidates:
        placed = _maxrects(sizes, tw - PADDING, th - PADDING)
        if placed is not None:
            rects = {}
            for name, img in order:
                x, y = placed[name]
                rects[name] = (x + PADDING, y + PADDING, img.width, img.height)
            return (tw, th), rects
    raise ValueError("frames do not fit one texture")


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
