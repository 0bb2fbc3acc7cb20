#!/usr/bin/env python3
"""Draws the door editor's pictures Files/images/vanto_bubble_0.gif to _3.gif and
vanto_no_bubble_0.gif to _3.gif.

Each is 32 x 32: an arrow for the way the door leads (0 right, 1 left, 2 down, 3 up) running into
the door's frame on that side; the "bubble" pictures close the frame with a blue cap (a door that
shuts behind the player), the others leave it open. Every pixel is drawn here.

    python3 scripts/gamedata/make_doors.py [--check] [--out FILES_DIR]

--check draws in memory and compares with the files on disk; it exits 1 when any differs.
"""

import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_markers import gif, picture_main  # noqa: E402  (the same GIF encoder as the marker pictures)

REPO_ROOT = Path(__file__).resolve().parents[2]
SIZE = 32

GROUND, FRAME, FRAME_DARK, CAP, CAP_LIGHT, ARROW = range(6)
COLOURS = [
    (0x20, 0x20, 0x28),  # ground
    (0xA0, 0xA0, 0xA8),  # frame
    (0x58, 0x58, 0x60),  # frame shadow
    (0x30, 0x70, 0xE8),  # cap
    (0xA0, 0xD0, 0xFF),  # cap highlight
    (0xF0, 0xD0, 0x40),  # arrow
]


def door_right(bubble):
    """The picture for direction 0 (right); the others are turned from it."""
    px = [[GROUND] * SIZE for _ in range(SIZE)]
    # The frame: a column at the right edge, with ledges above and below the opening.
    for y in range(SIZE):
        for x in range(26, 30):
            px[y][x] = FRAME if x < 29 else FRAME_DARK
    for y in list(range(0, 6)) + list(range(26, 32)):
        for x in range(20, 30):
            px[y][x] = FRAME if y not in (5, 26) else FRAME_DARK
    if bubble:
        # The cap fills the opening between the ledges.
        for y in range(6, 26):
            for x in range(22, 26):
                px[y][x] = CAP_LIGHT if x == 22 or y == 6 else CAP
    else:
        for y in range(6, 26):
            px[y][26] = GROUND  # the frame is open where the player passes
            px[y][27] = GROUND
    # The arrow: a shaft and a head pointing right.
    for y in range(14, 18):
        for x in range(3, 13):
            px[y][x] = ARROW
    for i in range(8):
        for y in range(16 - 1 - i, 16 + 1 + i):
            px[y][20 - i] = ARROW
    return px


def turned(px, direction):
    """Direction 0 right, 1 left (mirrored), 2 down and 3 up (transposed)."""
    if direction == 0:
        return px
    if direction == 1:
        return [row[::-1] for row in px]
    down = [[px[x][y] for x in range(SIZE)] for y in range(SIZE)]
    return down if direction == 2 else down[::-1]


def pictures():
    out = {}
    for bubble in (True, False):
        for d in range(4):
            name = f"images/vanto_{'bubble' if bubble else 'no_bubble'}_{d}.gif"
            out[name] = gif(turned(door_right(bubble), d), COLOURS)
    return out


def main(argv):
    return picture_main(argv, __doc__, pictures, "make_doors.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
