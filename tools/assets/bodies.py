"""The collision shapes file: named shapes with an anchor point and convex polygons in points, y up."""

import math
import os

import spire
from sizes import size


def _fmt(v):
    v = round(v, 3)
    return str(int(v)) if v == int(v) else f"{v:g}"


def rope_shape():
    w, h = size("main_rope")
    r = w / 2
    # An octagon inside the head's disc: the disc is what the player sees touching the spire.
    pts = [(r * math.cos(math.radians(22.5 + 45 * i)), r * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    return (0.5, 0.5), (w, h), [pts]


def spire_shape(hanging):
    """Standing spires are anchored at the base (0.5, 0); the hanging picture is the standing one turned
    upside down and anchored at its top (0.5, 1), so the same outline mirrors into negative y."""
    w, h = spire.W, spire.H
    polys = []
    for piece in spire.convex_pieces():
        pts = [(x - w / 2, -y if hanging else y) for x, y in piece]
        polys.append(list(reversed(pts)) if hanging else pts)
    return ((0.5, 1.0) if hanging else (0.5, 0.0)), (w, h), polys


def shapes():
    return {
        "main_rope": rope_shape(),
        "main_enemy_stage_5_1": spire_shape(False),
        "main_enemy_stage_5_2": spire_shape(True),
    }


def write_bodies(path):
    out = [
        '<?xml version="1.0" encoding="UTF-8"?>\n',
        '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n',
        '<plist version="1.0">\n<dict>\n',
        "    <key>metadata</key>\n    <dict>\n        <key>format</key>\n        <integer>1</integer>\n    </dict>\n",
        "    <key>bodies</key>\n    <dict>\n",
    ]
    for name, ((ax, ay), (w, h), polys) in sorted(shapes().items()):
        out.append(f"        <key>{name}</key>\n        <dict>\n")
        out.append(f"            <key>anchorpoint</key>\n            <string>{{{_fmt(ax)},{_fmt(ay)}}}</string>\n")
        out.append(f"            <key>size</key>\n            <string>{{{_fmt(w)},{_fmt(h)}}}</string>\n")
        out.append("            <key>fixtures</key>\n            <array>\n                <dict>\n")
        out.append("                    <key>density</key>\n                    <real>1</real>\n")
        out.append("                    <key>friction</key>\n                    <real>0</real>\n")
        out.append("                    <key>restitution</key>\n                    <real>0</real>\n")
        out.append("                    <key>isSensor</key>\n                    <false/>\n")
        out.append("                    <key>polygons</key>\n                    <array>\n")
        for poly in polys:
            pts = "".join(f"<string>{{{_fmt(x)},{_fmt(y)}}}</string>" for x, y in poly)
            out.append(f"                        <array>{pts}</array>\n")
        out.append("                    </array>\n                </dict>\n            </array>\n        </dict>\n")
    out.append("    </dict>\n</dict>\n</plist>\n")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("".join(out))
    os.chmod(path, 0o644)
