#!/usr/bin/env python3
"""Draws Files/images/bts_special.gif, the special-block strip of the main window's BTS section.

Nine 16 x 16 pictures side by side, in the order of the special-block presets: a missile (shot
block), a bomb (shot block), speed chevrons (crumble block), a grapple ring, a conveyor to the right,
one to the left, a wave (the other conveyors), spikes, and a cracked block. Every pixel is drawn here.

    python3 scripts/gamedata/make_bts_special.py [--check] [--out FILES_DIR]

--check draws in memory and compares with the file on disk; it exits 1 when they differ.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_markers import gif as marker_gif, picture_main  # noqa: E402  (the same GIF encoder as the marker pictures)

REPO_ROOT = Path(__file__).resolve().parents[2]
OUT_NAME = "images/bts_special.gif"

COLOURS = {
    ".": (0x30, 0x30, 0x38),  # ground
    "#": (0x90, 0x90, 0x98),  # frame
    "r": (0xE0, 0x40, 0x30),
    "o": (0xF0, 0xA0, 0x30),
    "y": (0xF0, 0xE0, 0x40),
    "c": (0x40, 0xD0, 0xF0),
    "g": (0x40, 0xD0, 0x60),
    "b": (0x50, 0x80, 0xF0),
    "w": (0xF0, 0xF0, 0xF0),
    "p": (0xB0, 0x60, 0xE0),
    "k": (0x00, 0x00, 0x00),
    "n": (0x90, 0x60, 0x30),
    "d": (0x70, 0x18, 0x18),
}

EDGE = "#" * 16
EMPTY = "#" + "." * 14 + "#"

MISSILE = [
    EDGE, EMPTY, EMPTY,
    "#..rr..........#",
    "#..rrr.........#",
    "#...rrrrrrrw...#",
    "#...rrrrrrrww..#",
    "#oo.rrrrrrrwww.#",
    "#oo.rrrrrrrwww.#",
    "#...rrrrrrrww..#",
    "#...rrrrrrrw...#",
    "#..rrr.........#",
    "#..rr..........#",
    EMPTY, EMPTY, EDGE,
]

BOMB = [
    EDGE, EMPTY,
    "#......oo......#",
    "#.....o..o.....#",
    "#.....yyyy.....#",
    "#...yyyyyyyy...#",
    "#..yyywyyyyyy..#",
    "#..yywwyyyyyy..#",
    "#..yyyyyyyyyy..#",
    "#..yyyyyyyyyy..#",
    "#..yyyyyyyyyy..#",
    "#...yyyyyyyy...#",
    "#....yyyyyy....#",
    EMPTY, EMPTY, EDGE,
]

SPEED = [
    EDGE, EMPTY, EMPTY,
    "#.cc....cc.....#",
    "#..cc....cc....#",
    "#...cc....cc...#",
    "#....cc....cc..#",
    "#.....cc....cc.#",
    "#.....cc....cc.#",
    "#....cc....cc..#",
    "#...cc....cc...#",
    "#..cc....cc....#",
    "#.cc....cc.....#",
    EMPTY, EMPTY, EDGE,
]

GRAPPLE = [
    EDGE, EMPTY,
    "#.....pppp.....#",
    "#...pp....pp...#",
    "#..p........p..#",
    "#..p...ww...p..#",
    "#.p....ww....p.#",
    "#.p.wwwwwwww.p.#",
    "#.p.wwwwwwww.p.#",
    "#.p....ww....p.#",
    "#..p...ww...p..#",
    "#..p........p..#",
    "#...pp....pp...#",
    "#.....pppp.....#",
    EMPTY, EDGE,
]

RIGHT = [
    EDGE, EMPTY, EMPTY,
    "#.......g......#",
    "#.......gg.....#",
    "#.......ggg....#",
    "#.gggggggggg...#",
    "#.ggggggggggg..#",
    "#.ggggggggggg..#",
    "#.gggggggggg...#",
    "#.......ggg....#",
    "#.......gg.....#",
    "#.......g......#",
    EMPTY, EMPTY, EDGE,
]

LEFT = [row[::-1] for row in RIGHT]

WAVE = [
    EDGE, EMPTY, EMPTY, EMPTY,
    "#.bbb....bbb...#",
    "#b...b..b...b..#",
    "#.....bb.....bb#",
    EMPTY, EMPTY,
    "#.bbb....bbb...#",
    "#b...b..b...b..#",
    "#.....bb.....bb#",
    EMPTY, EMPTY, EMPTY, EDGE,
]

SPIKES = [
    EDGE,
    "#dddddddddddddd#",
    "#dddddddddddddd#",
    "#dddddddddddddd#",
    "#dddddddddddddd#",
    "#ddwddddwddddwd#",
    "#ddwddddwddddwd#",
    "#dwwwddwwwddwww#",
    "#dwwwddwwwddwww#",
    "#wwwwwwwwwwwwww#",
    "#nnnnnnnnnnnnnn#",
    "#nnnnnnnnnnnnnn#",
    "#nnnnnnnnnnnnnn#",
    "#nnnnnnnnnnnnnn#",
    "#nnnnnnnnnnnnnn#",
    EDGE,
]

CRACKED = [
    EDGE,
    "#nnnnnnnnnnnnnn#",
    "#nnnnnnknnnnnnn#",
    "#nnnnnnknnnnnnn#",
    "#nnnnnkknnnnnnn#",
    "#nnnnnknnnnnnnn#",
    "#nnnnkknnnnknnn#",
    "#nnkkknnnnkknnn#",
    "#nknnnknnkknnnn#",
    "#knnnnnkkknnnnn#",
    "#nnnnnnnknnnnnn#",
    "#nnnnnnnknnnnnn#",
    "#nnnnnnkknnnnnn#",
    "#nnnnnnknnnnnnn#",
    "#nnnnnnknnnnnnn#",
    EDGE,
]

# Cell k of the strip, in the order of the special-block presets.
CELLS = [MISSILE, BOMB, SPEED, GRAPPLE, RIGHT, LEFT, WAVE, SPIKES, CRACKED]


def strip():
    for k, cell in enumerate(CELLS):
        assert len(cell) == 16 and all(len(row) == 16 for row in cell), f"cell {k} is not 16 x 16"
    keys = list(COLOURS)
    return [[keys.index(cell[y][x]) for cell in CELLS for x in range(16)] for y in range(16)], keys


def gif(px, keys):
    """An opaque GIF with a 16-colour global table."""
    return marker_gif(px, [COLOURS[k] for k in keys])


def main(argv):
    return picture_main(argv, __doc__, lambda: {OUT_NAME: gif(*strip())}, "make_bts_special.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
