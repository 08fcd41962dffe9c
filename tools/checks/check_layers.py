#!/usr/bin/env python3
"""Fails when a source file includes a layer above its own.

The layers, lowest first: the engine (engine/), the game (Classes/), then the host (host/) and the program
(app/). A file may include its own layer and the ones below; engine/internal/ belongs to the engine alone.
The include roots of the build already refuse most of these; this check also names the file and line, and
catches what a root cannot, such as app/ reaching engine/internal/ through the source tree.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def game_folders(root):
    return sorted(p.name for p in (root / "Classes").iterdir() if p.is_dir())


def forbidden_prefixes(root):
    game = [f"{name}/" for name in game_folders(root)] + ["Classes/"]
    above_game = ["app/", "host/", "tests/", "bench/"]
    internal = ["engine/internal/"]
    return {
        "engine": game + above_game,
        "Classes": above_game + internal,
        "host": ["app/", "tests/", "bench/"] + internal,
        "app": ["tests/", "bench/"] + internal,
    }


def violations(root):
    for layer, prefixes in forbidden_prefixes(root).items():
        for path in sorted((root / layer).rglob("*")):
            if path.suffix not in (".h", ".cpp") or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if match and any(match.group(1).startswith(p) for p in prefixes):
                    yield f"{path.relative_to(root)}:{number}: {layer}/ may not include \"{match.group(1)}\""


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    found = list(violations(root))
    for line in found:
        print(line)
    if found:
        print(f"check_layers: {len(found)} include(s) reach a layer above their own", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
