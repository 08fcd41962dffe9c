"""The review page: every frame on one sheet with its name and size in points, on a neutral ground."""

from PIL import Image, ImageDraw, ImageFont

from canvas import PIXELS_PER_POINT

LABEL_FONT = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
GROUND = (116, 124, 136)
CELL_MAX = 300  # pixels; larger frames are shown reduced
LABEL_H = 30
PAD = 12
SHEET_W = 2000


def write_sheet(path, sections):
    label = ImageFont.truetype(LABEL_FONT, 13)
    title = ImageFont.truetype(LABEL_FONT, 22)
    cells = []  # (section title or None, name, image shown, original size)
    for heading, frames in sections:
        cells.append((heading, None, None, None))
        for name, img in frames:
            scale = min(1.0, CELL_MAX / max(img.width, img.height))
            shown = img if scale == 1.0 else img.resize((max(1, int(img.width * scale)), max(1, int(img.height * scale))), Image.LANCZOS)
            cells.append((None, name, shown, img.size))
    # Lay out in rows, starting a new row at each section.
    placed, x, y, row_h = [], PAD, PAD, 0
    for heading, name, shown, orig in cells:
        if heading is not None:
            y += row_h + (PAD if placed else 0)
            placed.append(("heading", heading, (PAD, y)))
            x, y, row_h = PAD, y + 34, 0
            continue
        cw = max(shown.width, 150)
        ch = shown.height + LABEL_H
        if x + cw > SHEET_W - PAD:
            x, y, row_h = PAD, y + row_h + PAD, 0
        placed.append(("frame", (name, shown, orig), (x, y)))
        x += cw + PAD
        row_h = max(row_h, ch)
    height = y + row_h + PAD
    sheet = Image.new("RGBA", (SHEET_W, height), GROUND + (255,))
    d = ImageDraw.Draw(sheet)
    for kind, item, (x, y) in placed:
        if kind == "heading":
            d.text((x, y), item, font=title, fill=(255, 255, 255, 255))
            continue
        name, shown, (ow, oh) = item
        d.rectangle([x - 1, y - 1, x + shown.width, y + shown.height], outline=(90, 96, 106, 255))
        sheet.alpha_composite(shown, (x, y))
        d.text((x, y + shown.height + 3), name, font=label, fill=(255, 255, 255, 255))
        d.text((x, y + shown.height + 16), f"{ow / PIXELS_PER_POINT:g} x {oh / PIXELS_PER_POINT:g} pt", font=label, fill=(215, 220, 228, 255))
    sheet.convert("RGB").save(path, format="PNG", optimize=True)
