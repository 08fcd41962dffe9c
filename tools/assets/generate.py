#!/usr/bin/python3
"""Writes every file the game loads into Resources/ from nothing, the same bytes on every run.

    /usr/bin/python3 tools/assets/generate.py --out Resources --sheet out/contact_sheet.png

Modules, one job each: canvas (drawing surface), parts (buttons, cards, text), glyphs (icons), sizes (the
frame size table and its reasons), art_* (the pictures of each atlas), spire (the stage-5 outline), atlas
(packing and frame lists), bodies (collision shapes), fonts, sounds, icons (the program's icon), sheet (the review page).
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import art_game  # noqa: E402
import art_select  # noqa: E402
import art_splash  # noqa: E402
import art_title  # noqa: E402
import art_tutorial  # noqa: E402
from atlas import write_atlas  # noqa: E402
from bodies import write_bodies  # noqa: E402
from canvas import Pic  # noqa: E402
from fonts import write_fonts  # noqa: E402
from icons import write_icons  # noqa: E402
from sheet import write_sheet  # noqa: E402
from sounds import write_sounds  # noqa: E402

ATLASES = [
    ("title_image", art_title),
    ("select_image", art_select),
    ("splash_gameimage", art_splash),
    ("game_image", art_game),
    ("tutorial_image", art_tutorial),
]


def _fresh(path):
    if os.path.isdir(path):
        shutil.rmtree(path)
    os.makedirs(path)
    return path


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default="Resources", help="the resources folder to write")
    ap.add_argument("--sheet", default=None, help="where to write the contact sheet PNG (not shipped)")
    args = ap.parse_args(argv)

    images = _fresh(os.path.join(args.out, "images"))
    fonts_dir = _fresh(os.path.join(args.out, "fonts"))
    sounds_dir = _fresh(os.path.join(args.out, "sounds"))
    icons_dir = _fresh(os.path.join(args.out, "icons"))

    sections = []
    for stem, module in ATLASES:
        frames = [(name, pic.final() if isinstance(pic, Pic) else pic) for name, pic in module.frames()]
        (tw, th), _ = write_atlas(images, stem, frames)
        print(f"{stem}.png: {len(frames)} frames, {tw}x{th}")
        sections.append((f"{stem}.plist", frames))
    write_bodies(os.path.join(images, "main_player_body.plist"))
    pages = write_fonts(fonts_dir)
    sections.append(("fonts", sorted(pages.items())))
    write_sounds(sounds_dir)
    write_icons(icons_dir)
    if args.sheet:
        os.makedirs(os.path.dirname(os.path.abspath(args.sheet)), exist_ok=True)
        write_sheet(args.sheet, sections)
        print(f"contact sheet: {args.sheet}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
