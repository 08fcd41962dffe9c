"""The fonts: a Japanese TrueType subset, a free sans with Arial's metrics, and two bitmap digit fonts."""

import os
import shutil

from fontTools import subset
from fontTools.ttLib import TTFont
from PIL import Image, ImageDraw, ImageFont

from atlas import save_png
from canvas import BOLD_FONT, JP_FACE, PIXELS_PER_POINT, REGULAR_FONT

LIBERATION_SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
NOTO_LICENCE = "/usr/share/doc/fonts-noto-cjk/copyright"
LIBERATION_LICENCE = "/usr/share/doc/fonts-liberation2/copyright"

# Every text the game draws with a TrueType label, with its format placeholders; the subset must cover them.
GAME_TEXTS = [
    "目指せスコア\n%d",
    "自己ベスト\n%d",
    "目指せハイスコア",
    "ステージ%d",
    "level %d",
    "Lv%d",
    "ステージクリアまで\nあと %d",
    "動画視聴に失敗しました",
    "best %d",
    "深海", "雪国", "雷雨", "灼熱", "辺獄", "幻想",
    "DEAP SEA", "SNOW", "STORM", "SUN", "LIMBO", "CHROMA",
    "ピルネト",
    "Android アプリゲーム「%s」 #%s %s",
    "iPhone アプリゲーム「%s」 #%s %s",
    "Android アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s",
    "iPhone アプリゲーム「%s」 ステージ%dでスコア%d突破！！ #%s %s",
]

# Room for texts added later: common Japanese punctuation, both kana sets and full-width digits.
EXTRA_RANGES = [(0x3000, 0x3003), (0x300C, 0x300F), (0x3041, 0x3096), (0x309B, 0x309C), (0x30A1, 0x30FC),
                (0xFF01, 0xFF01), (0xFF08, 0xFF09), (0xFF0C, 0xFF0C), (0xFF0E, 0xFF0E), (0xFF10, 0xFF1F)]


def main_font_characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for text in GAME_TEXTS:
        chars.update(ch for ch in text if ch != "\n")
    for lo, hi in EXTRA_RANGES:
        chars.update(chr(c) for c in range(lo, hi + 1))
    return sorted(chars)


def write_main_font(path):
    font = TTFont(REGULAR_FONT, fontNumber=JP_FACE, recalcTimestamp=False, lazy=False)
    options = subset.Options()
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in main_font_characters()])
    subsetter.subset(font)
    font.save(path)


def write_arial(path):
    # Shipped unmodified (only the file is renamed): the licence reserves the font's name for the original.
    shutil.copyfile(LIBERATION_SANS, path)


def write_licences(out_dir):
    shutil.copyfile(NOTO_LICENCE, os.path.join(out_dir, "main_font_OFL.txt"))
    shutil.copyfile(LIBERATION_LICENCE, os.path.join(out_dir, "arial_OFL.txt"))


def write_bitmap_font(out_dir, stem, chars, ink_height_pt, outline_pt=0.0):
    """A BMFont text file with one page: white glyphs (with a black rim when outline_pt > 0).

    Digits share one advance so a changing score does not jitter; the ink is centred in the line so a label
    centred on a point centres its digits there.
    """
    ink_px = ink_height_pt * PIXELS_PER_POINT
    probe = ImageFont.truetype(BOLD_FONT, 100, index=JP_FACE)
    digit_h = probe.getbbox("0", anchor="ls")
    size_px = int(round(100 * ink_px / (digit_h[3] - digit_h[1])))
    f = ImageFont.truetype(BOLD_FONT, size_px, index=JP_FACE)
    sw = int(round(outline_pt * PIXELS_PER_POINT))
    boxes = {ch: f.getbbox(ch, anchor="ls", stroke_width=sw) for ch in chars}
    top = min(b[1] for b in boxes.values())
    bottom = max(b[3] for b in boxes.values())
    pad = 2
    line_h = bottom - top + 2 * pad
    base = pad - top
    digit_w = max(boxes[c][2] - boxes[c][0] for c in chars if c.isdigit())
    glyphs = []
    for ch in chars:
        x0, y0, x1, y1 = boxes[ch]
        gw, gh = x1 - x0, y1 - y0
        img = Image.new("RGBA", (gw, gh), (0, 0, 0, 0))
        d = ImageDraw.Draw(img)
        if sw:
            d.text((-x0, -y0), ch, font=f, anchor="ls", fill=(255, 255, 255, 255), stroke_width=sw, stroke_fill=(0, 0, 0, 255))
        else:
            d.text((-x0, -y0), ch, font=f, anchor="ls", fill=(255, 255, 255, 255))
        advance = digit_w + max(1, sw // 2) if ch.isdigit() else gw + max(1, sw // 2)
        xoff = (advance - gw) // 2
        glyphs.append((ch, img, xoff, base + y0, advance))
    page_w = 256
    while sum(g[1].width + 2 for g in glyphs) > page_w * 4:
        page_w *= 2
    x, y, row_h, places = 1, 1, 0, []
    for g in glyphs:
        if x + g[1].width + 1 > page_w:
            x, y, row_h = 1, y + row_h + 2, 0
        places.append((x, y))
        x += g[1].width + 2
        row_h = max(row_h, g[1].height)
    page_h = 32
    while page_h < y + row_h + 1:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    for g, (gx, gy) in zip(glyphs, places):
        page.paste(g[1], (gx, gy))
    save_png(page, os.path.join(out_dir, f"{stem}.png"))
    lines = [
        f'info face="Noto Sans CJK JP Bold" size={size_px} bold=1 italic=0 charset="" unicode=1 stretchH=100 '
        f"smooth=1 aa=1 padding=0,0,0,0 spacing=2,2 outline={sw}",
        f"common lineHeight={line_h} base={base} scaleW={page_w} scaleH={page_h} pages=1 packed=0",
        f'page id=0 file="{stem}.png"',
        f"chars count={len(glyphs)}",
    ]
    for (ch, img, xoff, yoff, adv), (gx, gy) in zip(glyphs, places):
        lines.append(
            f"char id={ord(ch)} x={gx} y={gy} width={img.width} height={img.height} xoffset={xoff} "
            f"yoffset={yoff} xadvance={adv} page=0 chnl=15"
        )
    with open(os.path.join(out_dir, f"{stem}.fnt"), "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    return page


def write_fonts(out_dir):
    write_main_font(os.path.join(out_dir, "main_font.ttf"))
    write_arial(os.path.join(out_dir, "arial.ttf"))
    write_licences(out_dir)
    # The score reads on any ground: white digits (tinted by the label) inside a black rim.
    score = write_bitmap_font(out_dir, "score_font", "0123456789/", 20, outline_pt=1.5)
    # The goal on the white help card is tinted red by the code: plain white digits.
    help_score = write_bitmap_font(out_dir, "help_score_font", "0123456789", 20)
    return {"score_font": score, "help_score_font": help_score}
