#!/usr/bin/env python3
"""Draws Files/images/0.gif to 15.gif, the pictures of the sixteen block types.

The main window's block-type picker and the "Tile Table Defaults" dialog show them. Each is 16 x 16:
air types are a dark open square with the weapon or sight that reveals them, solid types a bevelled
block with their mark. Every pixel is drawn here.

    python3 scripts/gamedata/make_block_types.py [--check] [--out FILES_DIR]

--check draws in memory and compares with the files on disk; it exits 1 when any differs.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_markers import gif, picture_main  # noqa: E402  (the same GIF encoder as the marker pictures)

REPO_ROOT = Path(__file__).resolve().parents[2]
SIDE = 16

COLOURS = [
    (0x10, 0x10, 0x18),  # 0 air
    (0x50, 0x50, 0x60),  # 1 air's edge
    (0x80, 0x80, 0x90),  # 2 block
    (0xC0, 0xC0, 0xC8),  # 3 light bevel
    (0x40, 0x40, 0x48),  # 4 dark bevel
    (0xF0, 0xF0, 0xF0),  # 5 white
    (0xE0, 0x40, 0x30),  # 6 red
    (0xF0, 0xE0, 0x40),  # 7 yellow
    (0x40, 0xD0, 0x60),  # 8 green
    (0x50, 0x80, 0xF0),  # 9 blue
    (0xB0, 0x60, 0xE0),  # 10 purple
    (0x90, 0x60, 0x30),  # 11 brown
    (0x00, 0x00, 0x00),  # 12 black
    (0x40, 0xD0, 0xF0),  # 13 cyan
    (0xF0, 0xA0, 0x30),  # 14 orange
    (0x70, 0x18, 0x18),  # 15 dark red
]
AIR, EDGE, BLOCK, LIGHT, DARK, WHITE, RED, YELLOW, GREEN, BLUE, PURPLE, BROWN, BLACK, CYAN, ORANGE, DRED = range(16)


def air():
    px = [[AIR] * SIDE for _ in range(SIDE)]
    for i in range(SIDE):
        for j in (0, SIDE - 1):
            if i % 2 == 0:
                px[i][j] = px[j][i] = EDGE
    return px


def block(fill=BLOCK):
    px = [[fill] * SIDE for _ in range(SIDE)]
    for i in range(SIDE):
        px[0][i] = px[i][0] = LIGHT
        px[SIDE - 1][i] = px[i][SIDE - 1] = DARK
    return px


def paint(px, art, colour_of):
    """Lays a small picture (rows of characters, "." left alone) into the middle of px."""
    top = (SIDE - len(art)) // 2
    left = (SIDE - len(art[0])) // 2
    for y, row in enumerate(art):
        for x, ch in enumerate(row):
            if ch != ".":
                px[top + y][left + x] = colour_of[ch]
    return px


BOMB = [
    "...o..",
    "..o...",
    ".yyyy.",
    "yywyyy",
    "ywyyyy",
    "yyyyyy",
    "yyyyyy",
    ".yyyy.",
]
MISSILE = [
    "rr......",
    "rrrrrrw.",
    "rrrrrrww",
    "rrrrrrww",
    "rrrrrrw.",
    "rr......",
]
EYE = [
    "...cccc...",
    ".cc....cc.",
    "c...kk...c",
    "c..kkkk..c",
    ".cc.kk.cc.",
    "...cccc...",
]
RING = [
    "..pppp..",
    ".p....p.",
    "p......p",
    "p..ww..p",
    "p..ww..p",
    "p......p",
    ".p....p.",
    "..pppp..",
]
ARROWS_H = [
    "..g......g..",
    ".gg......gg.",
    "gggggggggggg",
    "gggggggggggg",
    ".gg......gg.",
    "..g......g..",
]
ARROWS_V = [list(col) for col in zip(*ARROWS_H)]
ARROWS_V = ["".join(row) for row in ARROWS_V]
BELT = [
    "..b...b...b.",
    "...b...b...b",
    "....b...b...",
    "...b...b...b",
    "..b...b...b.",
]
QUESTION = [
    ".wwww.",
    "ww..ww",
    "....ww",
    "...ww.",
    "..ww..",
    "..ww..",
    "......",
    "..ww..",
]
INK = {"o": ORANGE, "y": YELLOW, "w": WHITE, "r": RED, "c": CYAN, "k": BLACK, "p": PURPLE, "g": GREEN,
       "b": BLUE, "n": BROWN, "d": DRED}


def slope():
    px = air()
    for y in range(SIDE):
        for x in range(SIDE):
            if x >= SIDE - 1 - y:
                px[y][x] = BLOCK
            if x == SIDE - 1 - y:
                px[y][x] = LIGHT
    return px


def door():
    px = air()
    for y in range(1, SIDE - 1):
        for x in range(5, 11):
            px[y][x] = BLUE
        px[y][4] = px[y][11] = LIGHT
    for x in range(4, 12):
        px[1][x] = LIGHT
    px[8][9] = WHITE
    return px


def spikes():
    px = block(BROWN)
    for y in range(2, 10):
        for x in range(1, SIDE - 1):
            px[y][x] = AIR
    for base in range(1, SIDE - 1, 5):
        for h in range(8):  # h rows above the ground, narrowing to the tip
            half = (7 - h) // 3
            for x in range(base + 2 - half, base + 3 + half):
                if 1 <= x < SIDE - 1:
                    px[9 - h][x] = DRED if h == 0 else WHITE
    return px


def crumble():
    px = block(BROWN)
    crack = [(7, 1), (7, 2), (6, 3), (6, 4), (5, 5), (6, 6), (7, 7), (8, 8), (9, 9), (9, 10), (8, 11),
             (8, 12), (9, 13), (9, 14), (3, 7), (4, 7), (10, 6), (11, 5), (12, 5)]
    for x, y in crack:
        px[y][x] = BLACK
    return px


def unused():
    px = block(DARK)
    for y in range(1, SIDE - 1):
        for x in range(1, SIDE - 1):
            if (x + y) % 4 == 0:
                px[y][x] = EDGE
    return paint(px, QUESTION, INK)


PICTURES = [
    air,                                               # 0 Air
    slope,                                             # 1 Slope
    lambda: paint(air(), EYE, INK),                    # 2 Air (X-Ray)
    lambda: paint(block(), BELT, INK),                 # 3 Treadmill
    lambda: paint(air(), MISSILE, INK),                # 4 Air (Shot)
    lambda: paint(air(), ARROWS_H, INK),               # 5 H-Copy
    unused,                                            # 6 Unused
    lambda: paint(air(), BOMB, INK),                   # 7 Air (Bomb)
    block,                                             # 8 Solid
    door,                                              # 9 Door
    spikes,                                            # 10 Spike
    crumble,                                           # 11 Crumble
    lambda: paint(block(), MISSILE, INK),              # 12 Shot
    lambda: paint(air(), ARROWS_V, INK),               # 13 V-Copy
    lambda: paint(block(), RING, INK),                 # 14 Grapple
    lambda: paint(block(), BOMB, INK),                 # 15 Bomb
]


def pictures():
    out = {}
    for n, draw in enumerate(PICTURES):
        px = draw()
        assert len(px) == SIDE and all(len(row) == SIDE for row in px), f"type {n} is not 16 x 16"
        out[f"images/{n}.gif"] = gif(px, COLOURS)
    return out


def main(argv):
    return picture_main(argv, __doc__, pictures, "make_block_types.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
