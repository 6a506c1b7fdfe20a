#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer, or when SDL is included
outside the front end. The layers, from the top:

    app -> autoplay -> scenes -> screens -> tutorial -> game <-> threats -> ui -> services
        -> persistence -> platform        (platform/sdl sits beside app, above platform)

A folder may include its own headers and those of any folder below it; game and threats
share one layer because the rules they hold know each other.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SRC = ROOT / "src"

# Each layer's rank; a file may include headers whose rank is at most its own.
RANKS = {
    "platform": 0,
    "persistence": 1,
    "services": 2,
    "ui": 3,
    "game": 4,
    "threats": 4,
    "tutorial": 5,
    "screens": 6,
    "scenes": 7,
    "autoplay": 8,
    "platform/sdl": 9,
    "app": 10,
}
# Only these folders may include SDL's headers.
SDL_FOLDERS = {"app", "platform/sdl"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(relative: str) -> str | None:
    """The layer of a path relative to src/, e.g. "game/states/X.h" -> "game"."""
    parts = relative.split("/")
    if parts[0] == "platform" and len(parts) > 1 and parts[1] == "sdl":
        return "platform/sdl"
    return parts[0] if parts[0] in RANKS else None


def main() -> int:
    problems = []
    for path in sorted(SRC.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(SRC).as_posix()
        own = layer_of(relative)
        if own is None:
            problems.append(f"{relative}: not in a known layer folder")
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            bracket, target = match.groups()
            if target.startswith("SDL") and own not in SDL_FOLDERS:
                problems.append(f"{relative}:{number}: includes SDL ({target}) outside "
                                f"{' and '.join(sorted(SDL_FOLDERS))}")
                continue
            if bracket != '"':
                continue
            theirs = layer_of(target)
            if theirs is None:
                continue
            if RANKS[theirs] > RANKS[own]:
                problems.append(f"{relative}:{number}: {own}/ includes {target}, "
                                f"which is in the higher layer {theirs}/")
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} include(s) break the layer rule (see docs/ARCHITECTURE.md)")
        return 1
    print("layer rule holds: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
