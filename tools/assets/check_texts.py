#!/usr/bin/python3
"""Checks the words of the pictures: every picture has both languages, each language keeps to its own script,
and every character has a glyph in the face the pictures are drawn with. Exit 0 when all hold, 1 with the
faults listed otherwise (run by the test suite)."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from canvas import missing_glyphs  # noqa: E402
from texts import LANGUAGES, TEXTS  # noqa: E402

JAPANESE = re.compile("[\u3000-\u30ff\u4e00-\u9fff\uff00-\uffef]")
LATIN = re.compile("[A-Za-z]")


def faults():
    out = []
    for stem, entry in sorted(TEXTS.items()):
        if set(entry) != set(LANGUAGES):
            out.append(f"{stem}: languages {sorted(entry)}, want {list(LANGUAGES)}")
            continue
        if len(entry["jp"]) != len(entry["en"]):
            out.append(f"{stem}: {len(entry['jp'])} Japanese pieces but {len(entry['en'])} English ones")
        for piece in entry["jp"]:
            if LATIN.search(piece):
                out.append(f"{stem}_jp: Latin letters in {piece!r}")
        for piece in entry["en"]:
            if JAPANESE.search(piece):
                out.append(f"{stem}_en: Japanese characters in {piece!r}")
        for lang in LANGUAGES:
            for piece in entry[lang]:
                if not piece.strip():
                    out.append(f"{stem}_{lang}: an empty piece")
                for bold in (True, False):
                    missing = missing_glyphs(piece, bold)
                    if missing:
                        out.append(f"{stem}_{lang}: no glyph for {missing} ({'bold' if bold else 'regular'})")
    return out


def main():
    found = faults()
    for line in found:
        print(line)
    print(f"{len(TEXTS)} pictures checked, {len(found)} faults")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
